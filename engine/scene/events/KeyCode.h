#pragma once
// Engine key codes. Back (6) is also what Escape maps to. Letters and digits use their ASCII
// upper-case code.

namespace eng {

enum class KeyCode : int {
    None = 0,
    Back = 6,
    Escape = 6,
    Backspace = 7,
    Tab = 8,
    Enter = 10,
    Space = 32,
    Digit0 = 48,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    A = 65,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    LeftArrow = 100,
    RightArrow = 101,
    UpArrow = 102,
    DownArrow = 103,
    Menu = 110,
};

inline constexpr int toInt(KeyCode code) {
    return static_cast<int>(code);
}

}  // namespace eng
