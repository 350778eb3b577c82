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
// One instance, owned by the application (AppDelegate), which installs it as the instance the
// native callback and the screens find through GetInstance(). Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "social/FB_USERINFO.h"
#include "social/IFaceBookEventListener.h"

class GameManage;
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

    // Asks for the picture of every person whose picture file is not there yet.
    void DownloadImage(const std::vector<FB_USERINFO>& people);
    // Stores a downloaded picture under the request's tag and raises 9. Null: nothing came.
    void OnDownloadCallback(eng::HttpResponse* response);

    // friendScores, matched by id from the front.
    bool hasFriendInfo(int64_t id) const;
    // Raises the known entry's score to score when higher; its name stays.
    void updateFriendScore(int64_t id, int score);
    void insertFriendInfo(const FB_USERINFO& person);

    void registerEventListener(IFaceBookEventListener* listener);
    void unRegisterEventListener(IFaceBookEventListener* listener);
    // Tells each listener the code, in registration order. A listener taken away by an earlier
    // one's handler during the round is not told.
    void onFacebookEvent(int code);
    const std::vector<IFaceBookEventListener*>& eventListeners() const { return listeners_; }

    // People with a score, the player included: one entry per id; only grows.
    std::vector<FB_USERINFO> friendScores;
    // Picture sent with a status post; nothing sets it.
    std::string shareImagePath;
    // The friends of the last friends answer (id and name).
    std::vector<FB_USERINFO> friendsInfo;
    // The logged-in player's id and name.
    FB_USERINFO myselfInfo;

private:
    void applyFriendScores(const FacebookAnswer& answer);
    void applyMyScores(const FacebookAnswer& answer);
    // Known: the score raised (true); new: appended (false).
    bool mergeFriendScore(const FB_USERINFO& person);

    GameManage& game_;
    std::string graphEndpoint_;
    std::vector<IFaceBookEventListener*> listeners_;
};
