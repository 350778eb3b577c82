#pragma once
// A listener of the social-network client: it hears the code of every answer the client has
// handled (0: the login has completed).

class IFaceBookEventListener {
public:
    virtual ~IFaceBookEventListener() = default;
    virtual void onFacebookEvent(int code) {}
};
