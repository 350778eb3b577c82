/*
 * Keeps the player's social data up to date: it sends requests to the plug-in, applies the answers
 * that come back, fetches missing pictures and tells the listeners. Answers enter at
 * OnGetResponse, which logs, reads and applies them before it announces their code. Profiles and
 * friend lists lead on to DownloadImage, whose results come back through OnDownloadCallback. The
 * sets and lists here have no lock, so requests, answers and listener calls belong on one thread.
 */
#include "social/FacebookMgr.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <new>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/net/HttpClient.h"
#include "social/AnswerLog.h"
#include "social/FacebookAnswer.h"
#include "social/FacebookInterface.h"
#include "social/PictureFile.h"
#include "social/PictureRetries.h"
#include "state/GameManage.h"

// Build settings, from src/CMakeLists.txt.
#if !defined(BRISEL_GRAPH_ENDPOINT) || !defined(BRISEL_MAKER_WEB_ADDRESS)
#error "the graph endpoint and the maker's web address are build settings: see src/CMakeLists.txt"
#endif

namespace {

// A plain pointer that owns nothing: whoever installs a manager must keep it alive. create() does
// not set it; only setInstance does.
FacebookMgr* gInstalled = nullptr;

struct GraphRequest {
    int code;
    const char* path;
    const char* extra;
    void (*send)(int, const char*, const char*);
};

// One row for each request the game can make. Friends' scores have no row, although an answer with
// that code is applied when it arrives.
constexpr GraphRequest kGraphRequests[] = {
    {FacebookMgr::kMyInfo, "/me/", "", FacebookInterface::requestMyInfo},
    {FacebookMgr::kFriendInfo, "/me/friends", "user_friends", FacebookInterface::requestFriendInfo},
    {FacebookMgr::kMyScore, "/me/scores", "", FacebookInterface::requestMyScore},
};

// With the error_code form, a path that cannot be examined counts as no file instead of throwing.
bool fileAtPath(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

// The result is autoreleased, so a caller that keeps it must take a reference of its own. Null
// when memory runs out.
FacebookMgr* FacebookMgr::create(GameManage& game) {
    auto* manager = new (std::nothrow) FacebookMgr(game);
    if (manager == nullptr) return nullptr;
    manager->autorelease();
    return manager;
}

FacebookMgr::FacebookMgr(GameManage& game)
    : game_(game),
      graphEndpoint_(defaultGraphEndpoint()),
      clock_([] { return static_cast<int64_t>(std::time(nullptr)); }) {}

FacebookMgr::~FacebookMgr() {
    // Another manager may have been installed since; it must stay installed when this one goes.
    if (gInstalled == this) gInstalled = nullptr;
}

FacebookMgr* FacebookMgr::GetInstance() {
    return gInstalled;
}

// Takes no reference; null leaves no manager installed.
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

// Only sends the request. The answer comes back later through OnGetResponse with the same code.
void FacebookMgr::CommonRequest(int code) {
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

// shareImagePath must already name the screenshot, as it is passed on unchecked.
void FacebookMgr::ShareScreenShot() {
    eng::log("FacebookMgr::ShareScreenShot %s", shareImagePath.c_str());
    FacebookInterface::postStatus("Name", "Caption", "Desc", makerWebAddress(),
                                  shareImagePath.c_str());
}

// Entry point for the plug-in's answers. Whatever becomes of the text, the listeners hear the code
// at the end, so a handler must not take the event as proof that new data arrived.
void FacebookMgr::OnGetResponse(int code, const char* text) {
    // Parsed once, for the log and for reading. Answers may carry access tokens (paging
    // addresses) and anything else the network sent: the log gets a bounded, escaped and
    // redacted rendition (AnswerLog.h).
    std::string parseError;
    const std::optional<eng::JsonValue> parsed = parseAnswerText(text, parseError);
    eng::log("FacebookMgr::OnGetResponse %d [%s]", code, answerForLog(text, parsed).c_str());
    // A listener's handler may let the last other reference go.
    eng::RefPtr<FacebookMgr> keepAlive(this);
    // This code carries no data to read: it is the cue to post the screenshot, if the player is
    // logged in by now.
    if (code == kStatusRequest) {
        if (IsLogin()) ShareScreenShot();
    } else if (isJsonAnswerCode(code)) {
        if (text == nullptr) {
            ProcessJsonResponse(code, text);  // says there is nothing to read
        } else if (!parsed) {
            // parseAnswerText is silent, so the reason is logged here; it does not quote the text,
            // which may hold tokens.
            eng::log("Json: cannot parse social answer %d: %s", code, parseError.c_str());
        } else if (std::optional<FacebookAnswer> answer = readFacebookAnswer(code, parsed)) {
            applyAnswer(*answer);
        }
    }
    // Comes last so that handlers find the new data in place. After an unusable answer they find
    // the earlier data unchanged.
    onFacebookEvent(code);
}

// Parses and applies an answer without telling the listeners; OnGetResponse does that itself.
void FacebookMgr::ProcessJsonResponse(int code, const char* text) {
    std::optional<FacebookAnswer> answer = parseFacebookAnswer(code, text);
    if (answer) applyAnswer(*answer);
}

// The friends list is replaced by each answer, while scores are merged into friendScores, so a
// person absent from a later score answer stays there.
void FacebookMgr::applyAnswer(const FacebookAnswer& answer) {
    switch (answer.code) {
        case kMyInfo:
            // Only id and name are taken over; a profile answer has no score, and copying the
            // whole record would reset classicScore to 0.
            myselfInfo.id = answer.profile.id;
            myselfInfo.name = answer.profile.name;
            DownloadImage({myselfInfo});
            break;
        case kFriendInfo:
            friendsInfo.clear();
            eng::log("FacebookMgr::ProcessJsonResponse DataCount: %d",
                     static_cast<int>(answer.dataCount));
            // True when the answer held more than kMostEntriesRead elements, or when some could
            // not be read.
            if (answer.people.size() < answer.dataCount) {
                eng::log("FacebookMgr::ProcessJsonResponse keeping the first %d friends",
                         static_cast<int>(answer.people.size()));
            }
            friendsInfo = answer.people;
            DownloadImage(friendsInfo);
            break;
        case kFriendScores:
            applyFriendScores(answer);
            break;
        case kMyScore:
            applyMyScores(answer);
            break;
        default:
            break;
    }
}

void FacebookMgr::applyFriendScores(const FacebookAnswer& answer) {
    eng::log("FacebookMgr::ProcessJsonResponse get Friend Count : %d",
             static_cast<int>(answer.dataCount));
    for (const FacebookScoreEntry& entry : answer.scores) {
        // A score without a person has nobody to be kept for.
        if (entry.user) mergeFriendScore(*entry.user);
    }
}

void FacebookMgr::applyMyScores(const FacebookAnswer& answer) {
    eng::log("FacebookMgr::ProcessJsonResponse get My Score : %d",
             static_cast<int>(answer.dataCount));
    for (const FacebookScoreEntry& entry : answer.scores) {
        // The network's score counts as a classic best (stored and reported) when it is higher.
        if (entry.score > game_.getGameMaxScore()) game_.setGameMaxScore(entry.score);
        eng::log("FacebookMgr::ProcessJsonResponse My FB Score : %d", entry.score);
        eng::log("FacebookMgr::ProcessJsonResponse My Classic Score : %d", entry.score);
        if (!entry.user) continue;
        if (mergeFriendScore(*entry.user)) {
            eng::log("FacebookMgr::ProcessJsonResponse updateFriendScore()");
        } else {
            eng::log("FacebookMgr::ProcessJsonResponse insertFriendInfo()");
        }
    }
}

// Keeps one record per id, with the highest score seen. A person kept with 300 who comes again
// with 250 stays at 300, and the result is still true, because it says that the person was known,
// not that the score changed.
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
    // Scores only go up here, so a late answer with an older, lower score does no harm.
    if (found != friendScores.end() && score > found->classicScore) found->classicScore = score;
}

// Does not look for duplicates: mergeFriendScore does that first. Because of that order, a full
// list turns away new people but still takes better scores for those it holds.
bool FacebookMgr::insertFriendInfo(const FB_USERINFO& person) {
    if (friendScores.size() >= kMostPeopleKept) {
        eng::log("FacebookMgr::insertFriendInfo %d people are kept already; %lld is not",
                 static_cast<int>(friendScores.size()), static_cast<long long>(person.id));
        return false;
    }
    friendScores.push_back(person);
    return true;
}

PictureRetries& FacebookMgr::retries() {
    // Created at first use, so the writable path is not asked for while the manager is being
    // constructed.
    if (!retries_) {
        retries_ = std::make_unique<PictureRetries>(eng::FileUtils::instance().writablePath() +
                                                    PictureRetries::kFileName);
    }
    return *retries_;
}

// Must follow the call that records the outcome in retries(): the last download of a round
// triggers the save, and an outcome recorded after it would miss the file.
void FacebookMgr::downloadEnded(int64_t id) {
    downloading_.erase(id);
    // Written once a round of downloads is over, not after each of a thousand.
    if (downloading_.empty()) retries().save();
}

// Starts a download for each person whose picture is not stored, not already on its way and not
// held back after failures. It does not wait: the answers arrive in OnDownloadCallback.
void FacebookMgr::DownloadImage(const std::vector<FB_USERINFO>& people) {
    eng::log("FacebookMgr::DownloadImage FriendSize: %d", static_cast<int>(people.size()));
    const std::string& directory = eng::FileUtils::instance().writablePath();
    // Read once, so the whole list is judged against the same moment.
    const int64_t now = clock_();
    for (const FB_USERINFO& person : people) {
        const std::string fileName = person.getImgName();
        eng::log("FacebookMgr::DownloadImage try file: [%s]", fileName.c_str());
        // Pictures are fetched once and never refreshed.
        if (fileAtPath(directory + fileName)) continue;
        // One download a person, however often the person is listed or asked for.
        if (downloading_.count(person.id) > 0) continue;
        if (!retries().mayTry(person.id, now)) {
            eng::log("FacebookMgr::DownloadImage not asking for [%s] again yet: %d failed in a row",
                     fileName.c_str(), retries().failures(person.id));
            continue;
        }

        const std::string address =
            graphEndpoint_ + "/" + std::to_string(person.id) + "/picture?type=square";
        eng::log("FacebookMgr::DownloadImage download file: [%s] from [%s]", fileName.c_str(),
                 address.c_str());
        eng::RefPtr<eng::HttpRequest> request = eng::HttpRequest::create();
        request->setUrl(address);
        // The tag is the callback's only link to the person: it gives the file to write and,
        // through parseFacebookId, the id. "123.jpg" leads back to 123.
        request->setTag(fileName);
        request->setMaxBodyBytes(kMostPictureBytes);
        request->setResponseCallback(
            [this](eng::HttpResponse& response) { OnDownloadCallback(&response); });
        request->setOwner(this);  // kept alive until the answer has been handled
        // Marked before sending, so that the id is there to erase whenever the answer comes.
        downloading_.insert(person.id);
        eng::HttpClient::instance().send(request);
    }
}

// Ends one download in one of four ways: the request failed, the body is no picture, the file
// could not be written, or the picture is stored. The first two count against the person in
// retries(), the last clears the record, and only the last is announced.
void FacebookMgr::OnDownloadCallback(eng::HttpResponse* response) {
    if (response == nullptr) {
        eng::log("FacebookMgr::OnDownloadCallback response NULL");
        return;
    }
    const std::string tag = response->request ? response->request->getTag() : std::string();
    const int64_t id = parseFacebookId(tag);
    if (!response->succeeded) {
        eng::log("FacebookMgr::OnDownloadCallback Failed [%s]", response->errorBuffer.c_str());
        // Without a tag the id reads as 0, and a failure must not be booked on an id that nobody
        // asked for.
        if (!tag.empty()) retries().failed(id, clock_());
        downloadEnded(id);
        return;
    }
    const std::string path = eng::FileUtils::instance().writablePath() + tag;
    // A request can succeed and still bring something else, such as an error page. Stored under
    // the picture's name, it would stop later downloads, since DownloadImage only checks that the
    // file exists.
    if (!looksLikePicture(response->body)) {
        eng::log("FacebookMgr::OnDownloadCallback [%s] is not a picture (%d bytes); not stored",
                 path.c_str(), static_cast<int>(response->body.size()));
        retries().failed(id, clock_());
        downloadEnded(id);
        return;
    }
    // One write of at most kMostPictureBytes on the main thread: a few milliseconds at worst.
    PictureWrite written = writePictureFile(path, response->body);
    if (!written.error.empty()) {
        // Nothing was stored, so nothing is announced; the next download tries again (the
        // server is not to blame: no failure is remembered).
        eng::log("FacebookMgr::OnDownloadCallback cannot store [%s]: %s", path.c_str(),
                 written.error.c_str());
        downloadEnded(id);
        return;
    }
    // Recorded only once the file is written, and before downloadEnded, which may save the
    // records.
    retries().succeeded(id);
    downloadEnded(id);
    eng::log("FacebookMgr::OnDownloadCallback %x [%s] Size %d %d", written.handle, path.c_str(),
             static_cast<int>(response->body.size()), static_cast<int>(fileSizeOnDisk(path)));
    // Sent after the file is in place, so handlers can load it at once. The event does not say
    // whose picture it is.
    onFacebookEvent(kPictureStored);
}

// Listeners are not owned and must unregister before they are destroyed. Registering twice has no
// effect, so one unregister call is enough.
void FacebookMgr::registerEventListener(IFaceBookEventListener* listener) {
    if (listener == nullptr) return;
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) return;
    listeners_.push_back(listener);
}

void FacebookMgr::unRegisterEventListener(IFaceBookEventListener* listener) {
    auto found = std::find(listeners_.begin(), listeners_.end(), listener);
    if (found != listeners_.end()) listeners_.erase(found);
}

// Tells the listeners in the order they registered. If A's handler removes B, B is skipped in this
// round; if it adds C, C first hears the next event.
void FacebookMgr::onFacebookEvent(int code) {
    // A handler may register or take away listeners (a screen that goes): go through the list as
    // it was, telling only those still registered.
    const std::vector<IFaceBookEventListener*> round = listeners_;
    for (IFaceBookEventListener* listener : round) {
        if (listener == nullptr) continue;
        // Only compares addresses, so a listener destroyed by an earlier handler is not touched,
        // provided it has unregistered.
        if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) continue;
        listener->onFacebookEvent(code);
    }
}
