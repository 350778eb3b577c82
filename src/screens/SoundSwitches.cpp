/*
 * Connects two buttons to the game's MusicOn and SoundOn flags and keeps flag, volume, stored key
 * and button image in step. attach wires the handlers and shows the current flags; after that each
 * finished press runs onBtnMusic or onBtnSound, which flips its flag first and derives everything
 * else from the new value.
 */
#include "screens/SoundSwitches.h"

#include "engine/audio/AudioEngine.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "screens/ScreenLayout.h"
#include "state/GameManage.h"

void SoundSwitches::attach(eng::Node* root, const std::string& musicButton,
                           const std::string& soundButton) {
    // The handlers capture this, so the object must stay at its address for as long as the buttons
    // can fire. A missing button comes back as null, which setButtonSkin ignores.
    setButtonSkin(findScreenButton(root, musicButton,
                                   [this](eng::Ref* sender, eng::ui::TouchEventType type) {
                                       onBtnMusic(sender, type);
                                   }),
                  musicImage(game_.MusicOn));
    setButtonSkin(findScreenButton(root, soundButton,
                                   [this](eng::Ref* sender, eng::ui::TouchEventType type) {
                                       onBtnSound(sender, type);
                                   }),
                  soundImage(game_.SoundOn));
}

void SoundSwitches::onBtnMusic(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (!isTouchEnded(type)) return;
    game_.playSoundEffect("button.mp3");
    auto* button = dynamic_cast<eng::ui::Button*>(sender);
    // Without a button to repaint nothing is switched, so the flag cannot drift away from the
    // image shown.
    if (button == nullptr) return;
    // Everything below reads the flipped flag. Going from on to off sets volume 0, stores 0 and
    // shows yybuttoon_01.png.
    game_.MusicOn = !game_.MusicOn;
    eng::AudioEngine::instance().setBackgroundMusicVolume(game_.MusicOn ? 1.0f : 0.0f);
    game_.store().setIntegerForKey("soundmusic", game_.MusicOn ? 1 : 0);
    game_.store().flush();
    setButtonSkin(button, musicImage(game_.MusicOn));
}

void SoundSwitches::onBtnSound(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (!isTouchEnded(type)) return;
    game_.playSoundEffect("button.mp3");
    auto* button = dynamic_cast<eng::ui::Button*>(sender);
    if (button == nullptr) return;
    // Has its own flag and key, so effects can be off while music stays on; only the effects
    // volume changes here.
    game_.SoundOn = !game_.SoundOn;
    eng::AudioEngine::instance().setEffectsVolume(game_.SoundOn ? 1.0f : 0.0f);
    game_.store().setIntegerForKey("soundeffect", game_.SoundOn ? 1 : 0);
    game_.store().flush();
    setButtonSkin(button, soundImage(game_.SoundOn));
}
