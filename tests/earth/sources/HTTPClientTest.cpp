#include "earth/sources/HTTPClient.h"

#include "earth/core/ProgressCallback.h"
#include "earth/sources/GDALSupport.h"
#include "earth/sources/ServerBackoff.h"
#include "earth/sources/URL.h"
#include "support/Files.h"
#include "support/Process.h"
#include "support/Rasters.h"
#include "support/StalledLookups.h"
#include "support/TileServer.h"
#include "support/WaitUntil.h"

#include <gmock/gmock.h>
#include <osg/Group>
#include <osgDB/Registry>

#include <functional>
#include <optional>
#include <sstream>
#include <tuple>

using namespace osgEarth;
using namespace std::chrono_literals;
using support::TileServer;
namespace StalledLookups = support::StalledLookups;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

TileServer::Answer echo(const std::string& target)
{
    return {200, target};
}

TEST(HTTPClient, TellsMissingDataFromFailuresThatMayPass)
{
    const std::pair<int, FetchResult::Status> cases[] = {
        {200, FetchResult::OK},     {204, FetchResult::NOT_FOUND},   {404, FetchResult::NOT_FOUND},
        {403, FetchResult::FAILED}, {429, FetchResult::UNAVAILABLE}, {500, FetchResult::UNAVAILABLE}};
    for (const auto& [httpStatus, expected] : cases) {
        const TileServer server([status = httpStatus](const std::string&) {
            return TileServer::Answer{status, ""};
        });
        EXPECT_EQ(HTTPClient().get(server.url("/")).status, expected) << httpStatus;
    }

    const std::string deadServer = TileServer(echo).url("/");
    EXPECT_EQ(HTTPClient().get(deadServer).status, FetchResult::UNAVAILABLE);
}

TEST(HTTPClient, TriesAgainAfterAPassingFailure)
{
    std::atomic<int> requests{0};
    const TileServer server([&](const std::string&) {
        return ++requests == 1 ? TileServer::Answer{503, "busy"} : TileServer::Answer{200, "tile"};
    });
    EXPECT_EQ(HTTPClient().get(server.url("/")).bytes, "tile");
}

TEST(HTTPClient, AddsItsRequestsToTheStatisticsOfTheLoadAndSendsThemOverOneConnection)
{
    TileServer server(echo);
    server.keepConnections();
    const osg::ref_ptr progress = new ProgressCallback;
    HTTPClient client;
    constexpr int kRequests = 50;
    for (int request = 0; request < kRequests; ++request)
        EXPECT_EQ(client.get(server.url("/" + std::to_string(request)), progress).bytes,
                  "/" + std::to_string(request));
    EXPECT_EQ(progress->stats().get("http_get_count"), double(kRequests));
    EXPECT_GT(progress->stats().get("http_get_time"), 0.0);
    // A connection made for each tile would cost a handshake each, and leave the server's sockets waiting.
    EXPECT_EQ(server.acceptedConnections(), 1);
}

TEST(HTTPClient, LeavesAStalledServerAloneButNotTheOthers)
{
    TileServer stalled(echo), sound(echo);
    stalled.setBehaviour(TileServer::STALL);
    HTTPLimits impatient;
    impatient.stall = 2s;

    EXPECT_EQ(HTTPClient(impatient).get(stalled.url("/first")).status, FetchResult::UNAVAILABLE);
    EXPECT_EQ(HTTPClient().get(stalled.url("/second")).status, FetchResult::UNAVAILABLE);
    EXPECT_THAT(stalled.requests(), testing::Not(testing::Contains("/second")));
    EXPECT_EQ(HTTPClient().get(sound.url("/")).status, FetchResult::OK);
}

/// How long a cancelled request may go on.
constexpr auto kLongestCancellation = 500ms;
constexpr auto kSettling = 300ms;

TEST(HTTPClient, GivesUpARequestUnderWayWhenCancelled)
{
    /// Cancels the request a moment after it has started to wait, when the transfer has settled down to it.
    struct OnceWaiting : ProgressCallback
    {
        explicit OnceWaiting(std::function<bool()> isWaiting) : waiting(std::move(isWaiting)) {}
        bool isCanceled() override
        {
            if (!waiting())
                return false;
            if (!arrived)
                arrived = std::chrono::steady_clock::now();
            return std::chrono::steady_clock::now() > *arrived + kSettling;
        }
        std::function<bool()> waiting;
        std::optional<std::chrono::steady_clock::time_point> arrived;
    };

    TileServer server(echo);
    server.setBehaviour(TileServer::STALL);
    const std::string unknownName =
        "http://" + StalledLookups::freshName() + ":" + std::to_string(server.port());
    const std::tuple<const char*, std::string, std::function<bool()>> cases[] = {
        {"a server that sends nothing", server.url("/"), [&] { return !server.requests().empty(); }},
        {"a name that is never found", unknownName + "/", [] { return StalledLookups::held() > 0; }}};
    // A stalled transfer's progress function is called only once a second, and libcurl 7.88 joins the thread
    // that looks up a name as a transfer is removed.
    for (const auto& [waitingFor, url, isWaiting] : cases) {
        const osg::ref_ptr progress = new OnceWaiting(isWaiting);
        EXPECT_EQ(HTTPClient().get(url, progress).status, FetchResult::CANCELED) << waitingFor;
        ASSERT_TRUE(progress->arrived) << waitingFor;
        EXPECT_LT(std::chrono::steady_clock::now() - *progress->arrived, kSettling + kLongestCancellation)
            << waitingFor;
    }
    StalledLookups::releaseHeld();

    server.setBehaviour(TileServer::SERVE);
    EXPECT_EQ(HTTPClient().get(server.url("/")).status, FetchResult::OK) << "the server was not to blame";
}

TEST(HTTPClient, RefusesOversizedAnswersAndRedirectionsOffTheWeb)
{
    const TileServer server([](const std::string& target) -> TileServer::Answer {
        if (target.rfind("/to/", 0) == 0)
            return {302, "", "Location: " + target.substr(4) + "\r\n"};
        return {200, std::string(std::stoul(target.substr(1)), 'x')};
    });
    HTTPLimits limits;
    limits.bytes = 1000;
    HTTPClient client(limits);

    EXPECT_THAT(client.get(server.url("/1001")).reason, HasSubstr("larger than 1000 bytes"));
    EXPECT_EQ(client.get(server.url("/to//1000")).bytes.size(), 1000u);
    EXPECT_EQ(client.get(server.url("/to/file:///etc/passwd")).status, FetchResult::FAILED);
    EXPECT_EQ(client.get(server.url("/to/ftp://127.0.0.1:1/")).status, FetchResult::FAILED);
}

TEST(HTTPClient, RefusesAnUntrustedCertificate)
{
    const support::TempFolder folder;
    const std::string identity = folder.file("server.pem");
    support::runTool("openssl req -x509 -newkey ed25519 -nodes -subj /CN=127.0.0.1 -keyout",
                     {identity, "-out", identity});
    const support::Process server(
        {"openssl", "s_server", "-www", "-accept", "127.0.0.1:0", "-cert", identity});

    std::vector<std::string> words;
    ASSERT_TRUE(support::waitUntil([&] {
        words = tokenize(server.output(), " \n");
        return words.size() >= 2 && words[words.size() - 2] == "ACCEPT";
    })) << server.errors();

    const FetchResult result = HTTPClient().get("https://" + words.back() + "/");
    EXPECT_EQ(result.status, FetchResult::FAILED);
    EXPECT_THAT(result.reason, HasSubstr("certificate"));
}

TEST(HTTPClient, UsesOnlyTheProxyThatWasSet)
{
    const TileServer proxy(echo), other(echo);
    setenv("http_proxy", other.url("").c_str(), 1);
    setenv("no_proxy", "example.org, 0.0.0.0", 1);
    const std::string notLoopback = "http://0.0.0.0:" + std::to_string(other.port()); // yet it leads here
    HTTPClient client;

    HTTPClient::setProxySettings(ProxySettings("127.0.0.1", proxy.port()));
    EXPECT_EQ(client.get("http://tiles.invalid/1").bytes, "http://tiles.invalid/1");
    client.get(other.url("/loopback"));
    client.get(notLoopback + "/listed");

    HTTPClient::setProxySettings(std::nullopt);
    unsetenv("no_proxy");
    client.get(notLoopback + "/unset");
    unsetenv("http_proxy");

    EXPECT_THAT(proxy.requests(), ElementsAre("http://tiles.invalid/1"));
    EXPECT_THAT(other.requests(), ElementsAre("/loopback", "/listed", "/unset"));
}

/// What osgDB's readers make of an address: a model as from a file, or why not, with the limits of tiles.
TEST(RemoteFiles, AreReadWithTheLimitsOfTilesAndSayWhyNot)
{
    const osg::ref_ptr<osg::Group> model = new osg::Group;
    model->setName("remote");
    std::ostringstream modelText;
    osgDB::Registry::instance()->getReaderWriterForExtension("osgt")->writeNode(*model, modelText);
    TileServer server([&](const std::string& target) {
        return target == "/model.osgt?key=1" ? TileServer::Answer{200, modelText.str()}
                                             : TileServer::Answer{404, ""};
    });
    const auto read = [](const std::string& url) {
        return osgDB::Registry::instance()->readNode(url, nullptr);
    };

    osgDB::ReaderWriter::ReadResult served = read(server.url("/model.osgt?key=1"));
    ASSERT_TRUE(served.validNode()) << served.message();
    EXPECT_EQ(served.getNode()->getName(), "remote");
    EXPECT_EQ(read(server.url("/missing.osgt")).message(), "the server answered 404");
    EXPECT_THAT(read(server.url("/model.teapot")).message(), HasSubstr("\"teapot\""));

    TileServer silent(echo), stalled(echo);
    silent.setBehaviour(TileServer::HANG_UP);
    stalled.setBehaviour(TileServer::STALL);
    // osgDB asks its readers more than once for a file: the reason is the first answer's, not the back-off's.
    EXPECT_EQ(read(silent.url("/model.osgt")).message(), "Empty reply from server");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THAT(read(stalled.url("/model.osgt")).message(), HasSubstr("8 seconds"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, HTTPLimits().total);
    EXPECT_EQ(stalled.requests().size(), 1u);
}

TEST(RemoteFiles, ThatGDALFetchesItselfHaveTheLimitsOfTilesToo)
{
    registerGDALDrivers();
    const HTTPLimits limits;
    EXPECT_EQ(CPLGetConfigOption("GDAL_HTTP_CONNECTTIMEOUT", ""), std::to_string(limits.stall.count()));
    EXPECT_EQ(CPLGetConfigOption("GDAL_HTTP_LOW_SPEED_TIME", ""), std::to_string(limits.stall.count()));
    EXPECT_EQ(CPLGetConfigOption("GDAL_HTTP_LOW_SPEED_LIMIT", ""),
              std::to_string(limits.stalledBytesPerSecond));
    EXPECT_EQ(CPLGetConfigOption("GDAL_HTTP_TIMEOUT", ""), std::to_string(limits.total.count()));
}

TEST(RemoteFiles, ThatGDALMayFetchItselfAreToldFromThoseOnThisMachine)
{
    registerGDALDrivers();
    const support::TempFolder folder;
    const std::string raster = folder.file("small.tif");
    support::runTool("gdal_translate -q -outsize 64 32 -co TILED=YES",
                     {support::builtFile("data/world.tif"), raster});
    support::runTool("gdal_translate -q -of VRT", {raster, folder.file("small.vrt")});
    const MemoryFile inMemory(support::readFile(raster));
    const TileServer server(TileServer::files(folder.path()));

    const std::pair<std::string, bool> cases[] = {
        {raster, false},
        {inMemory.name(), false},
        {"/vsicurl/" + server.url("/small.tif"), true},
        {folder.file("small.vrt"), true}, // its sources may be anywhere
    };
    for (const auto& [path, fetches] : cases) {
        const GDALDatasetUniquePtr dataset = openRaster(path);
        ASSERT_TRUE(dataset) << path;
        EXPECT_EQ(mayFetch(*dataset), fetches) << path;
    }
}

TEST(ServerBackoff, PausesInProportionToTheTimeLostAndRecovers)
{
    const ServerBackoff::Clock::time_point start{1h};
    ServerBackoff backoff;

    backoff.recordFailure("a", start, start + 300ms);
    EXPECT_TRUE(backoff.admit("a", start + 300ms)) << "one broken tile";

    for (int thread = 0; thread < 4; ++thread)
        backoff.recordFailure("b", start, start + 8s);
    EXPECT_FALSE(backoff.admit("b", start + 23s));
    EXPECT_TRUE(backoff.admit("b", start + 24s));
    EXPECT_FALSE(backoff.admit("b", start + 25s)) << "one request at a time finds out";

    backoff.recordFailure("b", start + 24s, start + 100s);
    EXPECT_FALSE(backoff.admit("b", start + 129s));
    EXPECT_TRUE(backoff.admit("b", start + 130s)) << "the pause has a limit";

    backoff.recordAnswer("b");
    EXPECT_TRUE(backoff.admit("b", start + 130s));
}

TEST(URL, LosesItsSecretsForTheLog)
{
    const std::pair<const char*, const char*> cases[] = {
        {"https://me:secret@host:81/1/2@2x.png?key=secret", "https://host:81/1/2@2x.png"},
        {"http://host/2@2x.png#secret", "http://host/2@2x.png"},
        {"http://secret@host", "http://host"},
        {"http://me:sec/ret@host/a", "http://host/a"},
        {"http://me:sec?ret@host/a", "http://"},
        {"http://host?key=a@secret", "http://"},
        {"in \"http://a/?secret\" or \"http://me:secret@b/\"", "in \"http://a/\" or \"http://b/\""},
        {"/maps/what?.tif", "/maps/what?.tif"}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(URL::withoutSecrets(text), expected);
}

TEST(URL, ARemoteDocumentNeverLeadsToALocalFile)
{
    EXPECT_EQ(URL::resolve("http://host/set/map.xml?key=1", "3"), "http://host/set/3");
    EXPECT_EQ(URL::resolve("http://host/set/map.xml", "/etc"), "http://host/etc");
    EXPECT_EQ(URL::resolve("http://host/set/map.xml", "file:///etc"), "");
}

} // namespace
