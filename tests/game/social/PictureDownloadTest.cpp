// Profile pictures fetched from a real HTTP server on 127.0.0.1: stored once under the person's
// id, never fetched again, never left half-written after a failure, never larger than the limit
// nor anything but a picture, one download a person, and a server that keeps failing is asked
// less and less often, across launches.

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "game/social/SocialFixture.h"
#include "social/PictureFile.h"
#include "social/PictureRetries.h"
#include "support/GzipBody.h"
#include "support/LocalHttpServer.h"

namespace {

namespace fs = std::filesystem;
using testing_support::HttpRoute;
using testing_support::LocalHttpServer;

// A JPEG file's first bytes, then bytes of every value, zeros included, as a picture has them.
std::string pictureBytes(size_t size, int seed) {
    std::string bytes(size, '\0');
    // 31 is odd, so any 256 bytes in a row of this pattern hold each value once. The seed shifts
    // the pattern, which tells one picture from another: byte 4 is 125 with seed 1 and 126 with
    // seed 2.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + seed) % 256);
    // Replaces four bytes by four, so the size stays as asked; a size below 4 would come out as 4.
    bytes.replace(0, 4, "\xFF\xD8\xFF\xE0");
    return bytes;
}

// Compares files without printing kilobytes of bytes when they differ.
::testing::AssertionResult sameBytes(const std::string& got, const std::string& expected) {
    if (got == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << got.size() << " bytes where " << expected.size() << " were expected";
}

std::string readBytes(const std::string& path) {
    // A file that cannot be opened reads as an empty string, so an empty result does not tell a
    // missing file from an empty one.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The request target for a person's picture, used both to set up the server's route and to compare
// with what it was asked.
std::string picturePath(long long id) {
    return "/" + std::to_string(id) + "/picture?type=square";
}

// Runs the manager against a local HTTP server. A test sets a route for a person's picture, passes
// in a profile or friends answer, which starts the downloads, and waits with finishDownloads() or
// runUntil(). The outcome shows in four places: the files in the writable directory, the requests
// the server saw, the log, and the listener's codes, where 9 says that a picture was stored.
class PictureDownloadTest : public SocialFixture {
protected:
    void SetUp() override {
        SocialFixture::SetUp();
        // A fatal failure here keeps the test body from running against a server that is not
        // there.
        ASSERT_TRUE(server_.running());
        // Must come before any answer, because the picture addresses are built on this base.
        manager().setGraphEndpoint(server_.base());
    }

    std::string stored(const std::string& name) const {
        return eng::FileUtils::instance().writablePath() + name;
    }
    bool exists(const std::string& name) const { return fs::exists(stored(name)); }
    // Every file of the writable directory but the store's.
    std::vector<std::string> pictureFiles() const {
        std::vector<std::string> names;
        for (const auto& entry :
             fs::directory_iterator(eng::FileUtils::instance().writablePath())) {
            std::string name = entry.path().filename().string();
            if (name.find("sqlite") == std::string::npos) names.push_back(name);
        }
        // A directory walk has no fixed order, so the names are sorted to be comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    void answerProfile(long long id) {
        const std::string text = R"({"id":")" + std::to_string(id) + R"(","name":"Me"})";
        manager().OnGetResponse(7, text.c_str());
    }

    // Seconds since 1970 as the manager sees them.
    void setNow(int64_t seconds) {
        now_ = seconds;
        // The clock reads `now_` each time it is asked, and holds `this`, so it is tied to the
        // fixture's life.
        manager().setClock([this] { return now_; });
    }

    LocalHttpServer server_;
    int64_t now_ = 1'700'000'000;
};

TEST_F(PictureDownloadTest, TheProfilePictureIsStoredOnceAndNeverFetchedAgain) {
    const std::string bytes = pictureBytes(5000, 1);
    server_.route(picturePath(42), {200, bytes, std::nullopt});

    answerProfile(42);
    EXPECT_EQ(manager().myselfInfo, (FB_USERINFO{42, "Me", 0}));
    // Waits for the second code, not just for the transfer: 7 comes with the answer itself, 9 when
    // the picture is in place.
    ASSERT_TRUE(runUntil([&] { return listener().codes.size() == 2; }));
    EXPECT_EQ(listener().codes, (std::vector<int>{7, 9}));
    EXPECT_TRUE(sameBytes(readBytes(stored("42.jpg")), bytes));
    // The picture stands alone: no temporary file and no record of failures beside it.
    EXPECT_EQ(pictureFiles(), std::vector<std::string>{"42.jpg"});
    EXPECT_EQ(server_.requests(), std::vector<std::string>{picturePath(42)});
    EXPECT_TRUE(logged("FacebookMgr::DownloadImage FriendSize: 1"));
    EXPECT_TRUE(logged("FacebookMgr::DownloadImage download file: [42.jpg] from [" +
                       server_.base() + picturePath(42) + "]"));
    EXPECT_TRUE(logged("[" + stored("42.jpg") + "] Size 5000 5000"));

    // The same person again: the file is there, so nothing is asked, whatever the server has.
    server_.route(picturePath(42), {200, pictureBytes(100, 2), std::nullopt});
    clearLogs();
    answerProfile(42);
    // The stored file is looked for before a request is made, so there is nothing pending even for
    // a moment.
    EXPECT_EQ(eng::HttpClient::instance().pendingRequests(), 0);
    EXPECT_TRUE(logged("FacebookMgr::DownloadImage try file: [42.jpg]"));
    EXPECT_FALSE(logged("download file"));
    ASSERT_TRUE(finishDownloads());
    EXPECT_EQ(server_.requests().size(), 1u);
    EXPECT_TRUE(sameBytes(readBytes(stored("42.jpg")), bytes));
    // The second answer adds its 7 but no other 9, since no picture was stored this time.
    EXPECT_EQ(listener().codes, (std::vector<int>{7, 9, 7}));
}

TEST_F(PictureDownloadTest, AFriendsAnswerFetchesThePicturesNotYetStored) {
    {
        // The block closes the file, so its bytes are on disk before the manager looks for it.
        std::ofstream old(stored("2.jpg"), std::ios::binary);
        // Not a picture at all: a file of that name is enough to skip the download, and its
        // content is not looked at.
        old << "kept";
    }
    for (long long id : {1, 2, 3})
        server_.route(picturePath(id), {200, pictureBytes(300, int(id)), {}});

    manager().OnGetResponse(8, R"({"data":[{"id":"1","name":"A"},{"id":"2","name":"B"},
                                           {"id":"3","name":"C"}]})");
    EXPECT_EQ(manager().friendsInfo,
              (std::vector<FB_USERINFO>{{1, "A", 0}, {2, "B", 0}, {3, "C", 0}}));
    EXPECT_TRUE(logged("FacebookMgr::ProcessJsonResponse DataCount: 3"));
    EXPECT_TRUE(logged("FacebookMgr::DownloadImage FriendSize: 3"));
    ASSERT_TRUE(finishDownloads());

    std::vector<std::string> asked = server_.requests();
    // Downloads run side by side, so the order in which the server sees them is not fixed.
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{picturePath(1), picturePath(3)}));
    EXPECT_TRUE(sameBytes(readBytes(stored("1.jpg")), pictureBytes(300, 1)));
    EXPECT_TRUE(sameBytes(readBytes(stored("2.jpg")), "kept"));
    EXPECT_TRUE(sameBytes(readBytes(stored("3.jpg")), pictureBytes(300, 3)));
    // One 8 for the answer, then a 9 for each of the two pictures fetched, none for the one
    // already there.
    EXPECT_EQ(listener().codes, (std::vector<int>{8, 9, 9}));

    // The next friends answer replaces the list.
    manager().OnGetResponse(8, R"({"data":[{"id":"3","name":"C"}]})");
    EXPECT_EQ(manager().friendsInfo, (std::vector<FB_USERINFO>{{3, "C", 0}}));
}

TEST_F(PictureDownloadTest, AFailedDownloadLeavesNoFileAndTheNextOneFetchesIt) {
    struct Case {
        const char* what;
        HttpRoute route;
        bool refused;
    };
    // The last value of a route is where the server cuts the connection: in the third case 7000 of
    // the 20000 announced bytes arrive.
    const Case cases[] = {
        {"not found", {404, "no such picture", std::nullopt}, false},
        {"connection refused", {200, "unused", std::nullopt}, true},
        {"connection cut half-way", {200, pictureBytes(20000, 3), size_t{7000}}, false},
    };
    long long id = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh person for each case, so that neither a stored picture nor an earlier failure
        // carries over.
        ++id;
        const std::string name = std::to_string(id) + ".jpg";
        server_.route(picturePath(id), c.route);
        // A port nobody listens on refuses the connection; the other cases use the real server and
        // fail through their route.
        manager().setGraphEndpoint(
            c.refused ? "http://127.0.0.1:" + std::to_string(testing_support::unusedLocalPort())
                      : server_.base());
        listener().codes.clear();
        clearLogs();

        answerProfile(id);
        ASSERT_TRUE(finishDownloads());
        EXPECT_FALSE(exists(name));
        EXPECT_FALSE(exists(temporaryPicturePath(name)));
        EXPECT_EQ(listener().codes, std::vector<int>{7}) << "no picture stored, none announced";
        EXPECT_TRUE(logged("FacebookMgr::OnDownloadCallback Failed ["));

        // Once the server answers properly, the same person's picture comes.
        const std::string bytes = pictureBytes(4096, int(id));
        server_.route(picturePath(id), {200, bytes, std::nullopt});
        manager().setGraphEndpoint(server_.base());
        // A single failure does not hold back the next ask; that begins with the third in a row.
        answerProfile(id);
        ASSERT_TRUE(finishDownloads());
        EXPECT_TRUE(sameBytes(readBytes(stored(name)), bytes));
        // A 7 for each of the two answers and one 9 for the download that succeeded.
        EXPECT_EQ(listener().codes, (std::vector<int>{7, 7, 9}));
    }
}

TEST_F(PictureDownloadTest, APictureThatCannotBeWrittenWholeIsNotLeftBehind) {
    server_.route(picturePath(61), {200, pictureBytes(9000, 4), std::nullopt});
    server_.route(picturePath(62), {200, pictureBytes(9000, 5), std::nullopt});
    // 61: the disk fills up half-way (files of this process may not grow past 4 KB for now).
    // 62: its name is taken by a folder, so the finished file cannot take its place.
    fs::create_directory(stored("62.jpg"));
    manager().OnGetResponse(8, R"({"data":[{"id":"61"},{"id":"62"}]})");
    // Waits until the bytes have arrived but does not run the call-backs that store them, so that
    // the storing can happen under the file size limit set below.
    ASSERT_TRUE(eng::HttpClient::instance().awaitTransfers(std::chrono::seconds(10)));
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit small = before;
    // Only the soft limit is lowered, since a process may raise that again up to the hard one.
    // Each body is 9000 bytes, so the write of 61 fails after 4096.
    small.rlim_cur = 4096;
    // By default this signal ends the process; ignored, it leaves the write to return an error
    // that the manager can handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);  // a write past it fails instead
    setrlimit(RLIMIT_FSIZE, &small);
    // Runs the waiting call-backs, which write both pictures while the limit holds.
    eng::runMainThreadTasks();
    // Put back before any check, because the limit applies to every file this process writes, its
    // log and test report included.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_EQ(eng::HttpClient::instance().pendingRequests(), 0);

    EXPECT_TRUE(logged("FacebookMgr::OnDownloadCallback cannot store [" + stored("61.jpg") + "]"));
    EXPECT_TRUE(logged("FacebookMgr::OnDownloadCallback cannot store [" + stored("62.jpg") + "]"));
    EXPECT_FALSE(exists("61.jpg"));
    EXPECT_FALSE(exists(temporaryPicturePath("61.jpg")));
    EXPECT_FALSE(exists(temporaryPicturePath("62.jpg")));
    // The folder that held the name is still there: the failed store did not remove it to make
    // room.
    EXPECT_TRUE(fs::is_directory(stored("62.jpg")));
    EXPECT_EQ(listener().codes, std::vector<int>{8}) << "nothing stored, nothing announced";

    // Room again: the next answer fetches both (a full disk is not the server's failure).
    fs::remove(stored("62.jpg"));
    // Asks again at once and expects both pictures: failing to store does not count towards the
    // waiting time.
    manager().OnGetResponse(8, R"({"data":[{"id":"61"},{"id":"62"}]})");
    ASSERT_TRUE(finishDownloads());
    EXPECT_TRUE(sameBytes(readBytes(stored("61.jpg")), pictureBytes(9000, 4)));
    EXPECT_TRUE(sameBytes(readBytes(stored("62.jpg")), pictureBytes(9000, 5)));
}

TEST_F(PictureDownloadTest, ALinkPlantedInTheDataFolderIsNeverWrittenThrough) {
    // The writable path ends with a separator, so the first parent_path() only drops that and the
    // second one goes up a folder.
    const fs::path outside =
        fs::path(eng::FileUtils::instance().writablePath()).parent_path().parent_path() /
        "outside-the-data-folder";
    fs::create_directories(outside);
    const std::string victim = (outside / "precious").string();
    {
        std::ofstream out(victim, std::ios::binary);
        out << "precious";
    }
    // 81: a link at the temporary name, to a file elsewhere. 82: a link at the picture's own
    // name, to a file elsewhere that is not there yet.
    fs::create_symlink(victim, stored(temporaryPicturePath("81.jpg")));
    // The target does not exist, so opening this name for writing would create it through the
    // link; the check on `made` below would see that.
    fs::create_symlink(outside / "made", stored("82.jpg"));
    server_.route(picturePath(81), {200, pictureBytes(3000, 8), std::nullopt});
    server_.route(picturePath(82), {200, pictureBytes(3000, 9), std::nullopt});

    manager().OnGetResponse(8, R"({"data":[{"id":"81"},{"id":"82"}]})");
    ASSERT_TRUE(finishDownloads());
    EXPECT_EQ(readBytes(victim), "precious");
    EXPECT_FALSE(fs::exists(outside / "made"));
    for (const char* name : {"81.jpg", "82.jpg"}) {
        SCOPED_TRACE(name);
        // symlink_status looks at the name itself without following it, which tells a real file
        // from a link to one. Both links must have been replaced, not written through.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(stored(name))));
        EXPECT_FALSE(fs::exists(fs::symlink_status(stored(temporaryPicturePath(name)))));
    }
    EXPECT_TRUE(sameBytes(readBytes(stored("81.jpg")), pictureBytes(3000, 8)));
    EXPECT_TRUE(sameBytes(readBytes(stored("82.jpg")), pictureBytes(3000, 9)));
    fs::remove_all(outside);
}

TEST_F(PictureDownloadTest, OnlyAPictureWithinTheLimitIsStored) {
    constexpr size_t kLimit = FacebookMgr::kMostPictureBytes;
    // Lets the inflated body pass for a picture, so that only its size can be what stops it.
    const std::string jpegHead = "\xFF\xD8\xFF\xE0";
    // 16 KB on the wire, within the limit: only the count of decoded bytes stops it.
    HttpRoute bomb(200, testing_support::gzipOfZeros(16 << 20, jpegHead));
    // Tells the client to inflate the body, which turns the 16 KB sent into 16 << 20, that is
    // 16777216 zeros.
    bomb.extraHeaders = "Content-Encoding: gzip\r\n";
    // No length is announced for this body, so the limit has to be applied to the bytes as they
    // come in.
    HttpRoute endless = HttpRoute::chunked(pictureBytes(8192, 1));
    struct Case {
        const char* what;
        HttpRoute route;
        bool stored;
        const char* logged;
    };
    // The limit itself is allowed: a body of kLimit bytes is stored, one more is refused. What
    // counts as a picture is decided by the content and not by the status, so a 200 with HTML,
    // JSON or nothing is turned away, while a PNG is kept and still gets the .jpg name.
    const Case cases[] = {
        {"a gzip bomb (16 KB that inflate to 16 MB)", bomb, false, "bytes allowed"},
        {"a chunked body without end", endless, false, "bytes allowed"},
        {"an announced length past the limit",
         {200, pictureBytes(kLimit + 1, 2)},
         false,
         "bytes allowed"},
        {"an HTML page",
         {200, "<!DOCTYPE html><html><body>Hello</body></html>"},
         false,
         "is not a picture"},
        {"an error in JSON with a 200",
         {200, R"({"error":{"message":"no"}})"},
         false,
         "is not a picture"},
        {"nothing at all", {200, ""}, false, "is not a picture"},
        {"a picture just at the limit", {200, pictureBytes(kLimit, 3)}, true, "Size"},
        {"a PNG picture", {200, std::string("\x89PNG\r\n\x1A\n", 8) + "IHDR...."}, true, "Size"},
    };
    long long id = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new person each time, so that no picture stored by an earlier case stops the download.
        ++id;
        const std::string name = std::to_string(id) + ".jpg";
        server_.route(picturePath(id), c.route);
        listener().codes.clear();
        clearLogs();
        answerProfile(id);
        ASSERT_TRUE(finishDownloads());
        EXPECT_EQ(exists(name), c.stored);
        EXPECT_FALSE(exists(temporaryPicturePath(name)));
        const std::vector<int> heard = c.stored ? std::vector<int>{7, 9} : std::vector<int>{7};
        EXPECT_EQ(listener().codes, heard);
        // Tells the reasons apart: a body refused for its size must not be logged as one that is
        // not a picture, nor the other way round.
        EXPECT_TRUE(logged(c.logged));
        if (exists(name)) {
            EXPECT_LE(fs::file_size(stored(name)), kLimit);
        }
    }
}

TEST_F(PictureDownloadTest, AServerThatKeepsFailingIsAskedLessAndLessOftenAcrossLaunches) {
    setNow(1'700'000'000);
    server_.route(picturePath(90), {500, "busy"});
    // Requests the server has seen since the start of the test, so a held-back ask leaves the
    // number unchanged.
    auto asks = [&] { return static_cast<int>(server_.requestsSeen()); };
    // A passing fault is retried at the next ask, twice.
    for (int i = 1; i <= 3; ++i) {
        answerProfile(90);
        ASSERT_TRUE(finishDownloads());
        EXPECT_EQ(asks(), i);
    }
    // Then the person waits an hour, in this launch and the next.
    answerProfile(90);
    // The wait is checked before a request is made, so nothing is even begun.
    EXPECT_EQ(eng::HttpClient::instance().pendingRequests(), 0);
    EXPECT_TRUE(logged("FacebookMgr::DownloadImage not asking for [90.jpg] again yet: 3 failed"));
    auto nextLaunch = [&](int64_t now) {
        // A new manager knows nothing of the earlier failures from memory; it can only hold back
        // if it reads them from the writable directory.
        eng::RefPtr<FacebookMgr> later = FacebookMgr::create(game());
        later->setGraphEndpoint(server_.base());
        // Each launch gets its own fixed time, copied into the clock, and leaves `now_` alone.
        later->setClock([now] { return now; });
        later->OnGetResponse(7, R"({"id":"90"})");
        return finishDownloads();
    };
    // One second short of the hour, so the count stays at 3; the launch at 3600 exactly is let
    // through.
    ASSERT_TRUE(nextLaunch(now_ + 3599));
    EXPECT_EQ(asks(), 3);
    ASSERT_TRUE(nextLaunch(now_ + 3600));
    EXPECT_EQ(asks(), 4);
    // After the fourth failure, two hours.
    ASSERT_TRUE(nextLaunch(now_ + 3600 + 7199));
    EXPECT_EQ(asks(), 4);
    server_.route(picturePath(90), {200, pictureBytes(500, 7)});
    ASSERT_TRUE(nextLaunch(now_ + 3600 + 7200));
    EXPECT_EQ(asks(), 5);
    EXPECT_TRUE(sameBytes(readBytes(stored("90.jpg")), pictureBytes(500, 7)));
    // A stored picture is forgotten by the record.
    EXPECT_EQ(readBytes(stored(PictureRetries::kFileName)), "");
}

TEST_F(PictureDownloadTest, AHugeFriendsListFetchesEachPersonOnceAndKeepsTheFirst5000) {
    for (long long id : {1, 2, 3, 4})
        server_.route(picturePath(id), {200, pictureBytes(200, int(id))});
    // 6000 entries of three people over and over, then a fourth one past the first 5000.
    std::string text = R"({"data":[)";
    // i % 3 + 1 gives 1, 2, 3, 1 and so on, so the three people fill all of the first 5000 places
    // and id 4 is entry 6001.
    for (int i = 0; i < 6000; ++i) text += R"({"id":")" + std::to_string(i % 3 + 1) + R"("},)";
    text += R"({"id":"4"}]})";
    manager().OnGetResponse(8, text.c_str());
    manager().OnGetResponse(8, text.c_str());  // again, while the first downloads are under way
    // The list keeps the repeated entries as they came; it is the downloads that are held to one a
    // person.
    EXPECT_EQ(manager().friendsInfo.size(), 5000u);
    EXPECT_TRUE(logged("FacebookMgr::ProcessJsonResponse DataCount: 6001"));
    EXPECT_TRUE(logged("FacebookMgr::ProcessJsonResponse keeping the first 5000 friends"));
    ASSERT_TRUE(finishDownloads());
    std::vector<std::string> asked = server_.requests();
    std::sort(asked.begin(), asked.end());
    // Id 4 lies past the cut and is not asked for. The second answer adds no request either,
    // because the first downloads were still under way.
    EXPECT_EQ(asked, (std::vector<std::string>{picturePath(1), picturePath(2), picturePath(3)}));
    EXPECT_EQ(listener().codes, (std::vector<int>{8, 8, 9, 9, 9}));
}

TEST_F(PictureDownloadTest, ADownloadKeepsTheClientAliveUntilItIsAnswered) {
    server_.route(picturePath(71), {200, pictureBytes(100, 6), std::nullopt});
    // Declared outside the block because it has to outlive the manager that tells it.
    RecordingListener heard;
    {
        eng::RefPtr<FacebookMgr> other = FacebookMgr::create(game());
        other->setGraphEndpoint(server_.base());
        other->registerEventListener(&heard);
        other->OnGetResponse(7, R"({"id":"71"})");
        // This pending request is what has to hold the manager once the block ends.
        EXPECT_EQ(eng::HttpClient::instance().pendingRequests(), 1);
    }
    eng::AutoreleasePool::instance().drain();  // every reference but the request's goes
    ASSERT_TRUE(finishDownloads());
    EXPECT_TRUE(sameBytes(readBytes(stored("71.jpg")), pictureBytes(100, 6)));
    // The 9 comes after the test has let go of the manager, which shows that the manager still
    // stored the picture and still had its listener.
    EXPECT_EQ(heard.codes, (std::vector<int>{7, 9}));
}

}  // namespace
