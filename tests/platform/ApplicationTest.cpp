/*
 * Ends applications through AfxWinTerm, which returns what ExitInstance gives, or -1 if that
 * throws; the base class gives 0.
 */
#include "platform/CWinApp.h"

#include <gmock/gmock.h>

#include <stdexcept>

namespace {

class RecordingApp : public CWinApp
{
public:
    explicit RecordingApp(bool throwsOnExit) : _throwsOnExit(throwsOnExit) {}

    int ExitInstance() override
    {
        ++exits;
        if (_throwsOnExit)
            throw std::runtime_error("cannot save");
        return 7;
    }

    int exits = 0;

private:
    bool _throwsOnExit;
};

TEST(Application, EndsThroughExitInstanceWithoutLettingAnExceptionOut)
{
    RecordingApp app(/*throwsOnExit=*/false);
    ASSERT_TRUE(AfxWinInit(app));
    EXPECT_EQ(AfxWinTerm(app), 7);
    EXPECT_EQ(app.exits, 1);

    RecordingApp failing(/*throwsOnExit=*/true);
    EXPECT_EQ(AfxWinTerm(failing), -1) << "a static destructor must not throw";
    // The count rises before the throw, so 1 shows that ExitInstance ran once and was not tried
    // again.
    EXPECT_EQ(failing.exits, 1);
    EXPECT_EQ(CWinApp().ExitInstance(), 0);
}

} // namespace
