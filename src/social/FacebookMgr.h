#pragma once
// The social-network client. It issues the plug-in's graph requests under numeric codes, hears
// every answer through OnGetResponse (the native callback's way in), reads the profile, friends
// and score answers, keeps the friends and their scores, stores the friends' square profile
// pictures in the writable directory once each, and tells its listeners the code of every
// answer it has handled.
//
// Answer codes: 0 login completed, 1 the plug-in asks for a status post, 7 own profile,
// 8 friends, 9 a picture has been stored (raised here), 10 friends' scores, 11 own score; any
// other code is only passed on (5: a status has been posted).
//
// Pictures: one download a person at a time, an answer of at most kMostPictureBytes, stored
// only when it is a picture (JPEG or PNG), and a person whose downloads keep failing waits
// longer and longer before the next try, across launches (PictureRetries.h). The HTTP client
// runs a few transfers at once and queues the rest, so a long friends list waits its turn.
//
// One instance, owned by the application (AppDelegate), which installs it as the instance the
// native callback and the screens find through GetInstance(). Main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "social/FB_USERINFO.h"
#include "social/IFaceBookEventListener.h"

class GameManage;
class PictureRetries;
struct FacebookAnswer;

namespace eng {
struct HttpResponse;
}

class FacebookMgr : public eng::Ref {
public:
    enum Code {
        kLogin = 0,
        kStatusRequest = 1,
        kStatusPosted = 5,
        kMyInfo = 7,
        kFriendInfo = 8,
        kPictureStored = 9,
        kFriendScores = 10,
        kMyScore = 11,
    };

    // A square profile picture is 50 x 50 pixels, one to four kilobytes as the network sends it.
    // 64 KB leaves room for a larger square or a PNG, while what a broken or hostile server can
    // make the game hold and store stays small: 5000 friends' pictures fit in 320 MB at worst.
    static constexpr size_t kMostPictureBytes = 64 * 1024;
    // People kept in friendScores: every friend a person can have, and the player.
    static constexpr size_t kMostPeopleKept = 5001;

    // Auto-released. The game state must outlive the manager.
    static FacebookMgr* create(GameManage& game);
    explicit FacebookMgr(GameManage& game);
    ~FacebookMgr() override;
    bool init() { return true; }

    // The installed manager; null while no game runs.
    static FacebookMgr* GetInstance();
    // Installs (or, with null, takes away) the manager GetInstance answers. Not owning: the
    // owner installs null before letting go; a manager that dies installed takes itself away.
    static void setInstance(FacebookMgr* manager);

    // Build settings (see src/CMakeLists.txt).
    static const char* defaultGraphEndpoint();
    static const char* makerWebAddress();
    // Where the pictures come from: the graph endpoint, "/<id>/picture?type=square" appended.
    void setGraphEndpoint(std::string endpoint) { graphEndpoint_ = std::move(endpoint); }
    const std::string& graphEndpoint() const { return graphEndpoint_; }
    // The time in seconds since 1970 that the remembered failed downloads are dated by (for
    // tests; the wall clock otherwise, as the record outlives the run).
    void setClock(std::function<int64_t()> now) { clock_ = std::move(now); }

    void RequestMyselfInfo();
    void RequestFriendInfo();
    void RequestMyScore();
    // The graph request of code 7, 8 or 11; any other code asks nothing (logged).
    void CommonRequest(int code);
    bool IsLogin() const;
    // Asks the plug-in to post a status with the maker's web address and shareImagePath.
    void ShareScreenShot();

    // Every answer of the plug-in: logged, read (7, 8, 10, 11), acted on (1), then passed on to
    // the listeners. text may be null.
    void OnGetResponse(int code, const char* text);
    // Reads a JSON answer and applies it; a text that says nothing usable changes nothing.
    void ProcessJsonResponse(int code, const char* text);

    // Asks for the picture of every person whose picture file is not there yet, unless it is
    // being downloaded already or its downloads have failed too often lately.
    void DownloadImage(const std::vector<FB_USERINFO>& people);
    // Stores a downloaded picture under the request's tag and raises 9. Null: nothing came. A
    // failed download, or an answer that is not a picture, is remembered and stores nothing.
    void OnDownloadCallback(eng::HttpResponse* response);

    // friendScores, matched by id from the front.
    bool hasFriendInfo(int64_t id) const;
    // Raises the known entry's score to score when higher; its name stays.
    void updateFriendScore(int64_t id, int score);
    // Appends the person; false (nothing kept) when kMostPeopleKept are kept already.
    bool insertFriendInfo(const FB_USERINFO& person);

    void registerEventListener(IFaceBookEventListener* listener);
    void unRegisterEventListener(IFaceBookEventListener* listener);
    // Tells each listener the code, in registration order. A listener taken away by an earlier
    // one's handler during the round is not told.
    void onFacebookEvent(int code);
    const std::vector<IFaceBookEventListener*>& eventListeners() const { return listeners_; }

    // People with a score, the player included: one entry per id; only grows, up to
    // kMostPeopleKept.
    std::vector<FB_USERINFO> friendScores;
    // Picture sent with a status post; nothing sets it.
    std::string shareImagePath;
    // The friends of the last friends answer (id and name): the first kMostEntriesRead.
    std::vector<FB_USERINFO> friendsInfo;
    // The logged-in player's id and name.
    FB_USERINFO myselfInfo;

private:
    void applyAnswer(const FacebookAnswer& answer);
    void applyFriendScores(const FacebookAnswer& answer);
    void applyMyScores(const FacebookAnswer& answer);
    // Known: the score raised (true); new: appended, if there is room (false).
    bool mergeFriendScore(const FB_USERINFO& person);
    PictureRetries& retries();
    // The download of this person is over; what it left is remembered once none is under way.
    void downloadEnded(int64_t id);

    GameManage& game_;
    std::string graphEndpoint_;
    std::vector<IFaceBookEventListener*> listeners_;
    std::set<int64_t> downloading_;
    std::unique_ptr<PictureRetries> retries_;
    std::function<int64_t()> clock_;
};
