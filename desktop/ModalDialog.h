#pragma once
// A dialog the desktop program shows over the running scene in the place of one the phone's Java
// part would show: the screen dimmed, one of the content's layouts centred on it, every touch
// outside its buttons and every key kept from the screen below. Its keys go to onKey.

#include <string>

#include "engine/scene/Layer.h"
#include "engine/scene/events/KeyCode.h"

namespace desktop {

class ModalDialog : public eng::LayerColor {
public:
    // Over everything the game draws.
    static constexpr int kDialogZ = 5000;

    // Adds the dialog to the running scene; false when there is none.
    bool showOnRunningScene();
    void close();

protected:
    // The dialog's name (as the state dump lists it among the overlays) and its layout, which is
    // loaded and centred; false when the layout cannot be loaded (logged).
    bool initDialog(const std::string& name, const std::string& layoutFile);
    eng::Node* panel() const { return panel_; }
    // A key released while the dialog is open; none reaches the screen below.
    virtual void onKey(eng::KeyCode code) = 0;

private:
    eng::Node* panel_ = nullptr;
};

}  // namespace desktop
