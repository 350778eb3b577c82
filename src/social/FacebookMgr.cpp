/*
 * Sends social requests through the Java plug-in, applies the answers to its own lists and to the
 * game's best score, and fetches profile pictures over HTTP. A request leaves through
 * CommonRequest with a code; the answer comes back to OnGetResponse with a code, is parsed and
 * applied, and only then are the registered listeners told. Pictures take a second path:
 * DownloadImage sends the HTTP requests, and OnDownloadCallback stores each file before it raises
 * an event. The listeners receive just the code and read the details from the manager.
 */
#include "social/FacebookMgr.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <new>

#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/net/HttpClient.h"
#include "engine/storage/FileUtils.h"
#include "social/FacebookAnswer.h"
#include "social/FacebookInterface.h"
#include "social/PictureFile.h"
#include "social/TokenRedaction.h"
#include "state/GameManage.h"

// Build settings, from src/CMakeLists.txt.
#if !defined(BRISEL_GRAPH_ENDPOINT) || !defined(BRISEL_MAKER_WEB_ADDRESS)
#error "the graph endpoint and the maker's web address are build settings: see src/CMakeLists.txt"
#endif

namespace {

// A plain pointer that holds no reference: whoever installs a manager must keep it alive, and the
// destructor clears the pointer.
FacebookMgr* gInstalled = nullptr;

struct GraphRequest {
    int code;
    const char* path;
    const char* extra;
    void (*send)(int, const char*, const char*);
};

// One row for each request that CommonRequest can send. kFriendScores has no row, so its answers
// are handled below but asking for that code only logs a line.
constexpr GraphRequest kGraphRequests[] = {
    {FacebookMgr::kMyInfo, "/me/", "", FacebookInterface::requestMyInfo},
    {FacebookMgr::kFriendInfo, "/me/friends", "user_friends", FacebookInterface::requestFriendInfo},
    {FacebookMgr::kMyScore, "/me/scores", "", FacebookInterface::requestMyScore},
};

bool fileAtPath(const std::string& path) {
    // With an error_code the check does not throw; a missing or unreadable path simply counts as
    // no file.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

// The manager is returned autoreleased, so a caller that wants to keep it must take its own
// reference.
FacebookMgr* FacebookMgr::create(GameManage& game) {
    auto* manager = new (std::nothrow) FacebookMgr(game);
    if (manager == nullptr) return nullptr;
    manager->autorelease();
    return manager;
}

FacebookMgr::FacebookMgr(GameManage& game) : game_(game), graphEndpoint_(defaultGraphEndpoint()) {}

FacebookMgr::~FacebookMgr() {
    // The test matters when another manager has been installed since: destroying the older one
    // must not uninstall its successor.
    if (gInstalled == this) gInstalled = nullptr;
}

FacebookMgr* FacebookMgr::GetInstance() {
    return gInstalled;
}

void FacebookMgr::setInstance(FacebookMgr* manager) {
    gInstalled = manager;
}

const char* FacebookMgr::defaultGraphEndpoint() {
    return BRISEL_GRAPH_ENDPOINT;
}

const char* FacebookMgr::makerWebAddress() {
    return BRISEL_MAKER_WEB_ADDRESS;
}

void FacebookMgr::RequestMyselfInfo() {
    CommonRequest(kMyInfo);
}

void FacebookMgr::RequestFriendInfo() {
    CommonRequest(kFriendInfo);
}

void FacebookMgr::RequestMyScore() {
    CommonRequest(kMyScore);
}

void FacebookMgr::CommonRequest(int code) {
    // The code that selects the row is also passed to the plug-in, so the answer can be matched to
    // its request by the same number.
    for (const GraphRequest& r : kGraphRequests) {
        if (r.code == code) {
            r.send(r.code, r.path, r.extra);
            return;
        }
    }
    eng::log("FacebookMgr::CommonRequest %d: no graph request has that code; nothing asked", code);
}

bool FacebookMgr::IsLogin() const {
    return FacebookInterface::isLogin();
}

// Sends whatever shareImagePath holds at this moment, so the path must be set before the status
// request is answered.
void FacebookMgr::ShareScreenShot() {
    eng::log("FacebookMgr::ShareScreenShot %s", shareImagePath.c_str());
    FacebookInterface::postStatus("Name", "Caption", "Desc", makerWebAddress(),
                                  shareImagePath.c_str());
}

void FacebookMgr::OnGetResponse(int code, const char* text) {
    // Answers may carry access tokens (paging addresses): never logged in the clear.
    eng::log("FacebookMgr::OnGetResponse %d [%s]", code,
             text != nullptr ? redactTokens(text).c_str() : "NULL");
    // A listener's handler may let the last other reference go.
    eng::RefPtr<FacebookMgr> keepAlive(this);
    // This answer carries no data to parse: it leads straight to posting the picture, provided the
    // player is logged in.
    if (code == kStatusRequest) {
        if (IsLogin()) ShareScreenShot();
    } else if (isJsonAnswerCode(code)) {
        ProcessJsonResponse(code, text);
    }
    // Runs after the state has been updated, so listeners see the new data. They are told even if
    // the answer could not be parsed or its code is not handled here.
    onFacebookEvent(code);
}

void FacebookMgr::ProcessJsonResponse(int code, const char* text) {
    std::optional<FacebookAnswer> answer = parseFacebookAnswer(code, text);
    // Leaves the lists and scores as they were; OnGetResponse still announces the code.
    if (!answer) return;
    switch (code) {
        case kMyInfo:
            // Only id and name are copied, because the profile answer has no score and assigning
            // the whole struct would reset classicScore to 0.
            myselfInfo.id = answer->profile.id;
            myselfInfo.name = answer->profile.name;
            DownloadImage({myselfInfo});
            break;
        case kFriendInfo:
            friendsInfo.clear();
            eng::log("FacebookMgr::ProcessJsonResponse DataCount: %d",
                     static_cast<int>(answer->people.size()));
            // The list is replaced, not merged: a friend missing from the new answer disappears,
            // and an empty answer leaves an empty list.
            friendsInfo = answer->people;
            DownloadImage(friendsInfo);
            break;
        case kFriendScores:
            applyFriendScores(*answer);
            break;
        case kMyScore:
            applyMyScores(*answer);
            break;
        default:
            break;
    }
}

void FacebookMgr::applyFriendScores(const FacebookAnswer& answer) {
    eng::log("FacebookMgr::ProcessJsonResponse get Friend Count : %d",
             static_cast<int>(answer.scores.size()));
    for (const FacebookScoreEntry& entry : answer.scores) {
        // Entries without a user are skipped, since there is no id to file the score under.
        if (entry.user) mergeFriendScore(*entry.user);
    }
}

void FacebookMgr::applyMyScores(const FacebookAnswer& answer) {
    eng::log("FacebookMgr::ProcessJsonResponse get My Score : %d",
             static_cast<int>(answer.scores.size()));
    // With a classic best of 300, an entry of 250 changes nothing and one of 420 is passed to
    // setGameMaxScore.
    for (const FacebookScoreEntry& entry : answer.scores) {
        // The network's score counts as a classic best (stored and reported) when it is higher.
        if (entry.score > game_.getGameMaxScore()) game_.setGameMaxScore(entry.score);
        eng::log("FacebookMgr::ProcessJsonResponse My FB Score : %d", entry.score);
        eng::log("FacebookMgr::ProcessJsonResponse My Classic Score : %d", entry.score);
        // Checked after the best score, so an entry without a user can still raise that.
        if (!entry.user) continue;
        if (mergeFriendScore(*entry.user)) {
            eng::log("FacebookMgr::ProcessJsonResponse updateFriendScore()");
        } else {
            eng::log("FacebookMgr::ProcessJsonResponse insertFriendInfo()");
        }
    }
}

// Keeps at most one entry per id in friendScores, holding the highest score merged. If id 5 has
// 120, a new 90 leaves it alone and 150 replaces it, while an unknown id 9 is appended. People
// whose id was missing all have id 0 and therefore share one entry. Returns true when the person
// was already listed.
bool FacebookMgr::mergeFriendScore(const FB_USERINFO& person) {
    if (hasFriendInfo(person.id)) {
        updateFriendScore(person.id, person.classicScore);
        return true;
    }
    insertFriendInfo(person);
    return false;
}

bool FacebookMgr::hasFriendInfo(int64_t id) const {
    return std::any_of(friendScores.begin(), friendScores.end(),
                       [id](const FB_USERINFO& p) { return p.id == id; });
}

void FacebookMgr::updateFriendScore(int64_t id, int score) {
    auto found = std::find_if(friendScores.begin(), friendScores.end(),
                              [id](const FB_USERINFO& p) { return p.id == id; });
    // Only a higher score is taken, so an older answer arriving late cannot lower it. The name is
    // left as first inserted.
    if (found != friendScores.end() && score > found->classicScore) found->classicScore = score;
}

// Does not look for duplicates itself; mergeFriendScore calls it only after hasFriendInfo has said
// no.
void FacebookMgr::insertFriendInfo(const FB_USERINFO& person) {
    friendScores.push_back(person);
}

void FacebookMgr::DownloadImage(const std::vector<FB_USERINFO>& people) {
    eng::log("FacebookMgr::DownloadImage FriendSize: %d", static_cast<int>(people.size()));
    // File names are appended directly, so this path has to end with a separator.
    const std::string& directory = eng::FileUtils::instance().writablePath();
    for (const FB_USERINFO& person : people) {
        const std::string fileName = person.getImgName();
        eng::log("FacebookMgr::DownloadImage try file: [%s]", fileName.c_str());
        // Pictures are fetched once and never refreshed.
        if (fileAtPath(directory + fileName)) continue;

        // For id 42 the address is the endpoint followed by /42/picture?type=square, and the file
        // is 42.jpg.
        const std::string address =
            graphEndpoint_ + "/" + std::to_string(person.id) + "/picture?type=square";
        eng::log("FacebookMgr::DownloadImage download file: [%s] from [%s]", fileName.c_str(),
                 address.c_str());
        eng::RefPtr<eng::HttpRequest> request = eng::HttpRequest::create();
        request->setUrl(address);
        // The tag carries the file name over to OnDownloadCallback, which has no other way to tell
        // whose picture arrived.
        request->setTag(fileName);
        request->setResponseCallback(
            [this](eng::HttpResponse& response) { OnDownloadCallback(&response); });
        request->setOwner(this);  // kept alive until the answer has been handled
        eng::HttpClient::instance().send(request);
    }
}

// Stores one downloaded picture under the name in the request's tag. Each failure logs and returns
// early, so kPictureStored is raised only after the file has been written.
void FacebookMgr::OnDownloadCallback(eng::HttpResponse* response) {
    if (response == nullptr) {
        eng::log("FacebookMgr::OnDownloadCallback response NULL");
        return;
    }
    if (!response->succeeded) {
        eng::log("FacebookMgr::OnDownloadCallback Failed [%s]", response->errorBuffer.c_str());
        return;
    }
    const std::string tag = response->request ? response->request->getTag() : std::string();
    const std::string path = eng::FileUtils::instance().writablePath() + tag;
    PictureWrite written = writePictureFile(path, response->body);
    if (!written.error.empty()) {
        // Nothing was stored, so nothing is announced; the next download tries again.
        eng::log("FacebookMgr::OnDownloadCallback cannot store [%s]: %s", path.c_str(),
                 written.error.c_str());
        return;
    }
    eng::log("FacebookMgr::OnDownloadCallback %x [%s] Size %d %d", written.handle, path.c_str(),
             static_cast<int>(response->body.size()), static_cast<int>(fileSizeOnDisk(path)));
    // The event does not say which picture arrived; listeners have to look for the files they are
    // waiting for.
    onFacebookEvent(kPictureStored);
}

// Ignoring a second registration means a listener is told once per event and a single
// unRegisterEventListener is enough. The list holds plain pointers, so a listener must unregister
// before it is destroyed.
void FacebookMgr::registerEventListener(IFaceBookEventListener* listener) {
    if (listener == nullptr) return;
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) return;
    listeners_.push_back(listener);
}

void FacebookMgr::unRegisterEventListener(IFaceBookEventListener* listener) {
    auto found = std::find(listeners_.begin(), listeners_.end(), listener);
    if (found != listeners_.end()) listeners_.erase(found);
}

void FacebookMgr::onFacebookEvent(int code) {
    // A handler may register or take away listeners (a screen that goes): go through the list as
    // it was, telling only those still registered.
    const std::vector<IFaceBookEventListener*> round = listeners_;
    // A listener added by a handler during this round first hears the next event. listeners_ is
    // read again after each handler, so the manager must outlive the loop: OnGetResponse holds a
    // reference for that, and a picture request holds one as its owner.
    for (IFaceBookEventListener* listener : round) {
        if (listener == nullptr) continue;
        // A listener removed earlier in this round may already be destroyed, so its pointer is
        // only compared here, not used.
        if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) continue;
        listener->onFacebookEvent(code);
    }
}
