#include "engine/sdl/TurnedCopies.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/render/Texture.h"

namespace eng {

namespace {
constexpr float kLimit = float(1 << 24);

// Folds 32 bits into the hash (FNV-1a over words): a frame's shards ask for their keys three
// times each, so the hash is kept to a multiply a word.
void hashIn(std::uint64_t& h, std::uint32_t v) {
    h = (h ^ v) * 0x100000001b3ull;
}

std::uint32_t bitsOf(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}
}  // namespace

// Bit for bit, as the hash reads the key: a -0 beside a 0 only misses the cache.
bool TurnedCopies::Key::operator==(const Key& o) const {
    // NOLINTBEGIN(bugprone-suspicious-memory-comparison)
    return texture == o.texture && std::memcmp(part, o.part, sizeof part) == 0 &&
           std::memcmp(corners, o.corners, sizeof corners) == 0 && flipX == o.flipX &&
           flipY == o.flipY;
    // NOLINTEND(bugprone-suspicious-memory-comparison)
}

std::size_t TurnedCopies::KeyHash::operator()(const Key& k) const {
    std::uint64_t h = 0xcbf29ce484222325ull;
    const auto address = reinterpret_cast<std::uintptr_t>(k.texture);
    hashIn(h, std::uint32_t(address));
    hashIn(h, std::uint32_t(std::uint64_t(address) >> 32));
    for (float v : k.part) hashIn(h, bitsOf(v));
    for (float v : k.corners) hashIn(h, bitsOf(v));
    hashIn(h, std::uint32_t(k.flipX) * 2 + std::uint32_t(k.flipY));
    return std::size_t(h ^ (h >> 29));
}

bool TurnedCopies::keyFor(const DrawQuad& q, float sx, float sy, float height, Key& out) {
    const AffineTransform& t = q.transform;
    if (!q.texture || (t.b == 0 && t.c == 0)) return false;
    Key* key = &out;
    key->texture = q.texture;
    key->part[0] = q.textureRect.origin.x;
    key->part[1] = q.textureRect.origin.y;
    key->part[2] = q.textureRect.size.width;
    key->part[3] = q.textureRect.size.height;
    key->flipX = q.flipX;
    key->flipY = q.flipY;
    // Local corners: bottom left, bottom right, top right, top left, as the triangle path.
    const Vec2 corners[4] = {Vec2(0, 0), Vec2(q.size.width, 0), Vec2(q.size.width, q.size.height),
                             Vec2(0, q.size.height)};
    const float ox = t.tx * sx, oy = height - t.ty * sy;
    if (!std::isfinite(ox) || !std::isfinite(oy) || std::fabs(ox) > kLimit ||
        std::fabs(oy) > kLimit) {
        return false;
    }
    // From the turn and scale alone, so that quads of one look anywhere share the key.
    for (int i = 0; i < 4; ++i) {
        const Vec2& c = corners[i];
        const float x = (t.a * c.x + t.c * c.y) * sx, y = -((t.b * c.x + t.d * c.y) * sy);
        if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > kLimit ||
            std::fabs(y) > kLimit) {
            return false;
        }
        key->corners[2 * i] = x;
        key->corners[2 * i + 1] = y + 0.0f;  // no negative zero: it would hash apart
    }
    return true;
}

void TurnedCopies::count(const Key& key) {
    ++counts_[key];
}

bool TurnedCopies::shared(const Key& key) const {
    auto it = counts_.find(key);
    return it != counts_.end() && it->second >= 2;
}

const TurnedCopies::Turned* TurnedCopies::find(const Key& key, SoftBlend& soft) {
    auto it = images_.find(key);
    if (it != images_.end() && it->second.version != key.texture->getVersion()) {
        images_.erase(it);  // new pixels: drawn again
        it = images_.end();
    }
    if (it == images_.end()) {
        Entry entry;
        entry.version = key.texture->getVersion();
        entry.made = make(key, soft, entry.turned);
        it = images_.emplace(key, std::move(entry)).first;
    }
    it->second.lastFrame = frame_;
    return it->second.made ? &it->second.turned : nullptr;
}

void TurnedCopies::endFrame() {
    counts_.clear();
    ++frame_;
    std::erase_if(images_,
                  [this](const auto& e) { return e.second.lastFrame + kKeepFrames < frame_; });
}

bool TurnedCopies::make(const Key& key, SoftBlend& soft, Turned& out) {
    float minX = key.corners[0], minY = key.corners[1], maxX = minX, maxY = minY;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, key.corners[2 * i]);
        maxX = std::max(maxX, key.corners[2 * i]);
        minY = std::min(minY, key.corners[2 * i + 1]);
        maxY = std::max(maxY, key.corners[2 * i + 1]);
    }
    // A pixel of margin all round: the image covers every pixel the quad can touch.
    const int left = int(std::floor(minX)) - 1, top = int(std::floor(minY)) - 1;
    const int w = int(std::ceil(maxX)) + 1 - left, h = int(std::ceil(maxY)) + 1 - top;
    if (w <= 0 || h <= 0 || w > kMostSide || h > kMostSide) return false;

    // The corners and texel coordinates the triangle path would hand SDL, moved into the image.
    const float tw = float(key.texture->getWidth()), th = float(key.texture->getHeight());
    float u0 = key.part[0] / tw, u1 = (key.part[0] + key.part[2]) / tw;
    float v0 = key.part[1] / th, v1 = (key.part[1] + key.part[3]) / th;
    if (key.flipX) std::swap(u0, u1);
    if (key.flipY) std::swap(v0, v1);
    const float uv[8] = {u0, v1, u1, v1, u1, v0, u0, v0};
    SoftBlend::Corner c[5];
    for (int i = 0; i < 4; ++i) {
        c[i] = {key.corners[2 * i] - float(left), key.corners[2 * i + 1] - float(top),
                uv[2 * i] * tw, uv[2 * i + 1] * th};
    }
    // Two triangles, or a fan round the centre when two corners line up (SDL would take the
    // quad for an upright rectangle and lose its turn), as the renderer draws turned quads.
    bool lined = false;
    for (int i = 0; i < 4; ++i) {
        const SoftBlend::Corner &a = c[i], &b = c[(i + 1) % 4];
        lined = lined || a.x == b.x || a.y == b.y;
    }
    c[4] = {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2, ((u0 + u1) / 2) * tw,
            ((v0 + v1) / 2) * th};
    static const int kTwo[6] = {0, 1, 2, 0, 2, 3};
    static const int kFan[12] = {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0};
    // The texels themselves where the quad covers a pixel, clear elsewhere.
    out.image = Image(w, h);
    soft.triangles(key.texture->getImage(), c, lined ? 5 : 4, lined ? kFan : kTwo, lined ? 12 : 6,
                   Color4B(255, 255, 255, 255), SoftBlend::Mode::Replace,
                   PixelTarget{out.image.pixels.data(), w, h, w * 4});
    out.left = left;
    out.top = top;
    return true;
}

}  // namespace eng
