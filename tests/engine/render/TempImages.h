#pragma once
// A temporary folder for test images, removed afterwards, and a writer of small PNGs.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/image/Image.h"

namespace enginetest {

class TempImages {
public:
    TempImages() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "brisel-img-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
    }
    ~TempImages() {
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    const std::string& dir() const { return dir_; }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    // Writes the image as name and returns its path.
    std::string png(const std::string& name, const eng::Image& image) const {
        std::string p = path(name);
        EXPECT_TRUE(eng::saveImagePng(image, p)) << p;
        return p;
    }
    // A w x h image: the left `split` columns one colour, the rest another.
    static eng::Image halves(int w, int h, int split, eng::Color4B left, eng::Color4B right) {
        eng::Image image(w, h, right);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < split; ++x) image.setPixel(x, y, left);
        }
        return image;
    }

private:
    std::string dir_;
};

}  // namespace enginetest
