#pragma once
// One person of the social network: id, display name and score, copied by value.

#include <cstdint>
#include <string>

struct FB_USERINFO {
    int64_t id = 0;            // 0 when the answer had none
    std::string name;          // UTF-8; empty when the answer had none
    int32_t classicScore = 0;  // the person's score at the social network

    // The cached picture's file name in the writable directory: the id followed by .jpg.
    std::string getImgName() const;

    bool operator==(const FB_USERINFO&) const = default;
};
