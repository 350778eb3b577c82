#pragma once
// A short note at the bottom of the screen in the place of the phone's own (a picture saved, a
// link that does not open): one of the content's note images, shown for three seconds over
// everything and taking no touch. A new note replaces the one shown.

#include <string>

#include "engine/scene/Node.h"

namespace desktop {

class Toast : public eng::Node {
public:
    static constexpr const char* kName = "toast";
    static constexpr float kSeconds = 3.0f;  // from the first frame to gone

    // Shows the note image on the running scene; false (logged) when there is no scene or the
    // image cannot be loaded.
    static bool show(const std::string& image);
};

}  // namespace desktop
