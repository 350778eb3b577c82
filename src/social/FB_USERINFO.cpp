/*
 * Builds a person's picture file name: id 42 gives 42.jpg.
 */
#include "social/FB_USERINFO.h"

#include <cstdio>

std::string FB_USERINFO::getImgName() const {
    // The longest 64-bit id takes 20 characters, so ".jpg" and the terminator still fit.
    char name[32];
    std::snprintf(name, sizeof name, "%lld.jpg", static_cast<long long>(id));
    return name;
}
