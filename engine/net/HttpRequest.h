#pragma once
// One HTTP GET: where to, a tag for the caller, and the call-back that receives the response on
// the main thread. Reference counted; the client holds the request (and with it the call-back
// and whatever the call-back keeps, such as its owner) until the call-back has run.

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace eng {

struct HttpResponse;

class HttpRequest : public Ref {
public:
    using Callback = std::function<void(HttpResponse& response)>;

    // Auto-released, like every engine object made by create().
    static HttpRequest* create() { return createObject<HttpRequest>(); }
    bool init() { return true; }

    void setUrl(std::string url) { url_ = std::move(url); }
    const std::string& getUrl() const { return url_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    const std::string& getTag() const { return tag_; }
    void setResponseCallback(Callback callback) { callback_ = std::move(callback); }
    const Callback& getResponseCallback() const { return callback_; }
    // The most bytes of body this request takes, counted after content decoding; 0: no limit.
    // A longer answer (announced or as it arrives) stops the transfer and fails the request.
    void setMaxBodyBytes(size_t bytes) { maxBodyBytes_ = bytes; }
    size_t getMaxBodyBytes() const { return maxBodyBytes_; }
    // Kept alive (retained) until the call-back has run, then let go.
    void setOwner(Ref* owner) { owner_ = owner; }
    Ref* getOwner() const { return owner_.get(); }
    void releaseOwner() { owner_ = nullptr; }

private:
    std::string url_;
    std::string tag_;
    Callback callback_;
    size_t maxBodyBytes_ = 0;
    RefPtr<Ref> owner_;
};

}  // namespace eng
