#pragma once
// The frame a shell shows the game in: a window's drawable size, a headless surface's, or the
// web page's canvas in device pixels.

namespace shell {

// Gives the director's view the frame size, creating the view when the director has none. Once
// the launch has set the design resolution, a new frame keeps the design size the screens were
// laid out for and shows it as large as fits, centred, with black bands beyond it.
void applyFrameSize(int frameWidth, int frameHeight);

}  // namespace shell
