// Profile pictures fetched from a real HTTP server on 127.0.0.1: stored once under the person's
// id, never fetched again, and never left half-written after a failure.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/storage/FileUtils.h"
#include "game/social/SocialFixture.h"
#include "social/PictureFile.h"
#include "support/LocalHttpServer.h"

namespace {

namespace fs = std::filesystem;
using testing_support::HttpRoute;
using testing_support::LocalHttpServer;

// Bytes of every value, zeros included, as a picture has them.
std::string pictureBytes(size_t size, int seed) {
    // 31 is odd, so any 256 bytes in a row hold each value exactly once; seed 1 starts with 1, 32,
    // 63. The seed shifts the sequence, which lets a test tell one picture from another of the
    // same size.
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + seed) % 256);
    return bytes;
}

std::string readBytes(const std::string& path) {
    // Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string,
    // so a missing picture fails the comparison instead of throwing.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Used both to set a route and as the expected entry in the server's request list, so the two
// cannot drift apart.
std::string picturePath(long long id) {
    return "/" + std::to_string(id) + "/picture?type=square";
}

class PictureDownloadTest : public SocialFixture {
protected:
    void SetUp() override {
        // The base class creates the client, so this must run before the endpoint can be set.
        SocialFixture::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its server.
        ASSERT_TRUE(server_.running());
        manager().setGraphEndpoint(server_.base());
    }

    std::string stored(const std::string& name) const {
        // No separator is added, so this relies on writablePath() ending with one.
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
        // A directory is listed in no particular order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    // A profile answer has id and name at the top level, with no "data" array around them. It is
    // the shortest way to make the client want exactly one picture.
    void answerProfile(long long id) {
        const std::string text = R"({"id":")" + std::to_string(id) + R"(","name":"Me"})";
        manager().OnGetResponse(7, text.c_str());
    }

    // Destroyed with the fixture object, which is after TearDown has dropped the requests still
    // open.
    LocalHttpServer server_;
};

TEST_F(PictureDownloadTest, TheProfilePictureIsStoredOnceAndNeverFetchedAgain) {
    const std::string bytes = pictureBytes(5000, 1);
    server_.route(picturePath(42), {200, bytes, std::nullopt});

    answerProfile(42);
    EXPECT_EQ(manager().myselfInfo, (FB_USERINFO{42, "Me", 0}));
    // The 7 is heard for the answer itself and the 9 once the picture is stored, so two codes mean
    // that the download is complete.
    ASSERT_TRUE(runUntil([&] { return listener().codes.size() == 2; }));
    EXPECT_EQ(listener().codes, (std::vector<int>{7, 9}));
    EXPECT_EQ(readBytes(stored("42.jpg")), bytes);
    // Comparing the whole directory also shows that no temporary file stayed behind.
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
    // Checked before any main-thread task runs, so it shows that no request was sent at all, not
    // that one was quickly answered.
    EXPECT_EQ(eng::HttpClient::instance().pendingRequests(), 0);
    EXPECT_TRUE(logged("FacebookMgr::DownloadImage try file: [42.jpg]"));
    EXPECT_FALSE(logged("download file"));
    ASSERT_TRUE(finishDownloads());
    // Counts from the start of the test: the one request is the first download.
    EXPECT_EQ(server_.requests().size(), 1u);
    EXPECT_EQ(readBytes(stored("42.jpg")), bytes);
    // The third code is the second profile answer. No 9 follows it, because a picture already
    // present is not announced again.
    EXPECT_EQ(listener().codes, (std::vector<int>{7, 9, 7}));
}

TEST_F(PictureDownloadTest, AFriendsAnswerFetchesThePicturesNotYetStored) {
    {
        // The inner block closes the stream, so the four bytes are on disk before the client looks
        // for the file.
        std::ofstream old(stored("2.jpg"), std::ios::binary);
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
    // Downloads can reach the server in any order, so the paths are sorted first. The path of 2 is
    // missing because its file was already there.
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{picturePath(1), picturePath(3)}));
    EXPECT_EQ(readBytes(stored("1.jpg")), pictureBytes(300, 1));
    EXPECT_EQ(readBytes(stored("2.jpg")), "kept");
    EXPECT_EQ(readBytes(stored("3.jpg")), pictureBytes(300, 3));
    // One 9 for each picture newly stored, so two for three friends.
    EXPECT_EQ(listener().codes, (std::vector<int>{8, 9, 9}));

    // The next friends answer replaces the list.
    manager().OnGetResponse(8, R"({"data":[{"id":"3","name":"C"}]})");
    EXPECT_EQ(manager().friendsInfo, (std::vector<FB_USERINFO>{{3, "C", 0}}));
}

// Each case fails once and is then repeated against a working server. The repeat matters because a
// broken file left under the final name would count as stored and stop the picture from being
// fetched again.
TEST_F(PictureDownloadTest, AFailedDownloadLeavesNoFileAndTheNextOneFetchesIt) {
    struct Case {
        const char* what;
        HttpRoute route;
        bool refused;
    };
    const Case cases[] = {
        {"not found", {404, "no such picture", std::nullopt}, false},
        {"connection refused", {200, "unused", std::nullopt}, true},
        {"connection cut half-way", {200, pictureBytes(20000, 3), size_t{7000}}, false},
    };
    long long id = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new id for each case, 501 to 503, so a picture stored by one case cannot satisfy the
        // next.
        ++id;
        const std::string name = std::to_string(id) + ".jpg";
        server_.route(picturePath(id), c.route);
        // The refused case points the client at a port where nothing listens, so its route is set
        // but not reached.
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
        answerProfile(id);
        ASSERT_TRUE(finishDownloads());
        EXPECT_EQ(readBytes(stored(name)), bytes);
        // The codes were not cleared after the failure, so the list reads: the failed try's 7, the
        // second answer's 7, then the 9 for the stored picture.
        EXPECT_EQ(listener().codes, (std::vector<int>{7, 7, 9}));
    }
}

TEST_F(PictureDownloadTest, APictureThatCannotBeWrittenWholeIsNotLeftBehind) {
    server_.route(picturePath(61), {200, pictureBytes(9000, 4), std::nullopt});
    server_.route(picturePath(62), {200, pictureBytes(9000, 5), std::nullopt});
    // 61: the disk is full (the temporary file leads to /dev/full). 62: its name is taken by a
    // folder, so the finished file cannot take its place.
    const bool haveFullDevice = fs::exists("/dev/full");
    // Writing through the link fails as on a full disk. The device does not exist on every system,
    // so the checks for 61 depend on it while those for 62 run regardless.
    if (haveFullDevice) fs::create_symlink("/dev/full", stored(temporaryPicturePath("61.jpg")));
    fs::create_directory(stored("62.jpg"));

    manager().OnGetResponse(8, R"({"data":[{"id":"61"},{"id":"62"}]})");
    ASSERT_TRUE(finishDownloads());
    // This line appears only if the download was tried, so a folder with the picture's name does
    // not count as a stored picture.
    EXPECT_TRUE(logged("FacebookMgr::OnDownloadCallback cannot store [" + stored("62.jpg") + "]"));
    EXPECT_FALSE(exists(temporaryPicturePath("62.jpg")));
    EXPECT_TRUE(fs::is_directory(stored("62.jpg")));
    if (haveFullDevice) {
        EXPECT_TRUE(
            logged("FacebookMgr::OnDownloadCallback cannot store [" + stored("61.jpg") + "]"));
        EXPECT_FALSE(exists("61.jpg"));
        // is_symlink looks at the link itself, whereas exists() follows it and would report on
        // /dev/full. The link has to be gone, or the next attempt would write into the device
        // again.
        EXPECT_FALSE(fs::is_symlink(stored(temporaryPicturePath("61.jpg"))));
    }
    EXPECT_EQ(listener().codes, std::vector<int>{8}) << "nothing stored, nothing announced";

    // Room again: the next answer fetches both.
    fs::remove(stored("62.jpg"));
    manager().OnGetResponse(8, R"({"data":[{"id":"61"},{"id":"62"}]})");
    ASSERT_TRUE(finishDownloads());
    EXPECT_EQ(readBytes(stored("61.jpg")), pictureBytes(9000, 4));
    EXPECT_EQ(readBytes(stored("62.jpg")), pictureBytes(9000, 5));
}

TEST_F(PictureDownloadTest, ADownloadKeepsTheClientAliveUntilItIsAnswered) {
    server_.route(picturePath(71), {200, pictureBytes(100, 6), std::nullopt});
    // Declared outside the inner block because the client calls it through a plain pointer, and
    // the 9 comes only after that block has ended.
    RecordingListener heard;
    {
        eng::RefPtr<FacebookMgr> other = FacebookMgr::create(game());
        other->setGraphEndpoint(server_.base());
        other->registerEventListener(&heard);
        other->OnGetResponse(7, R"({"id":"71"})");
        // Makes sure the request is really open before the other references go; otherwise the rest
        // would prove nothing.
        EXPECT_EQ(eng::HttpClient::instance().pendingRequests(), 1);
    }
    eng::AutoreleasePool::instance().drain();  // every reference but the request's goes
    ASSERT_TRUE(finishDownloads());
    EXPECT_EQ(readBytes(stored("71.jpg")), pictureBytes(100, 6));
    // The 9 was heard after the block's own reference had gone, so the open request alone kept the
    // client and its listener list alive.
    EXPECT_EQ(heard.codes, (std::vector<int>{7, 9}));
}

}  // namespace
