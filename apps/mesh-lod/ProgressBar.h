#pragma once

#include "meshtool/ISimplifyCallback.h"

/// Shows the progress on one line of standard error if that is a terminal, and wipes it at the end.
class ProgressBar : public MeshTool::ISimplifyCallback
{
public:
    ProgressBar();
    ~ProgressBar() override;

    void progress(int percent, const char* text) override;

private:
    bool _onTerminal;
};
