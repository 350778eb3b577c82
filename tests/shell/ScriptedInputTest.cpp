#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Director.h"
#include "engine/scene/events/EventDispatcher.h"
#include "shell/ScriptedInput.h"

using shell::InputEvent;
using shell::InputKind;

namespace {

struct Case {
    InputKind kind;
    bool queuesInput;         // a touch or a key, for the director's event queue
    const char* shellAction;  // otherwise the shell's action it asks for
};

const Case kCases[] = {
    {InputKind::Down, true, ""},
    {InputKind::Move, true, ""},
    {InputKind::Up, true, ""},
    {InputKind::Cancel, true, ""},
    {InputKind::Key, true, ""},
    {InputKind::Background, false, "background"},
    {InputKind::Foreground, false, "foreground"},
    {InputKind::Quit, false, "quit"},
    {InputKind::FullScreen, false, "fullScreen"},
    {InputKind::Resize, false, "resize 300x500"},
};

class ScriptedInput : public ::testing::Test {
protected:
    void TearDown() override { dispatcher().clearQueuedInput(); }
    static eng::EventDispatcher& dispatcher() {
        return eng::Director::instance().getEventDispatcher();
    }
};

}  // namespace

// Each kind of replayed event goes where a player's would: touches and keys into the event
// queue, the rest to the one action of the shell that carries it out, and nothing else.
TEST_F(ScriptedInput, EachEventGoesToTheQueueOrToItsOneShellAction) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(shell::inputKindName(c.kind));
        std::string called;
        const shell::ShellActions actions{.background = [&] { called += "background"; },
                                          .foreground = [&] { called += "foreground"; },
                                          .resize =
                                              [&](int w, int h) {
                                                  called += "resize " + std::to_string(w) + "x" +
                                                            std::to_string(h);
                                              },
                                          .quit = [&] { called += "quit"; },
                                          .fullScreen = [&] { called += "fullScreen"; }};
        InputEvent e;
        e.kind = c.kind;
        e.width = 300;
        e.height = 500;
        shell::applyScriptedInput(e, actions);
        EXPECT_EQ(dispatcher().hasQueuedInput(), c.queuesInput);
        EXPECT_EQ(called, c.shellAction);
        dispatcher().clearQueuedInput();
    }
}

// A shell without some action (a page is neither quit nor made full screen by the game) ignores
// those events instead of failing on them.
TEST_F(ScriptedInput, AShellWithoutAnActionIgnoresItsEvents) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(shell::inputKindName(c.kind));
        InputEvent e;
        e.kind = c.kind;
        EXPECT_NO_THROW(shell::applyScriptedInput(e, {}));
        EXPECT_EQ(dispatcher().hasQueuedInput(), c.queuesInput);
        dispatcher().clearQueuedInput();
    }
}
