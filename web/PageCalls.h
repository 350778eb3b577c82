#pragma once
// What the game asks of its page, answered by the page's script (page_library.js, linked into
// briselpuzzle.js; it calls on window.briselPage, set up by page.js). Main thread only.

extern "C" {
// Puts an RGBA frame (rows `pitch` bytes apart) on the canvas.
void brisel_page_show_frame(const unsigned char* pixels, int width, int height, int pitch);
// Writes the writable folder to the browser's persistent storage; the page counts a flush as
// persisted when that is done.
void brisel_page_persist();
// Opens a link in a new tab.
void brisel_page_open_link(const char* url);
// Shares the picture at `path` (the file system's) with `text`: the browser's share sheet, or a
// download of the picture.
void brisel_page_share(const char* text, const char* path);
// The menu's back key: the page's exit prompt, whose Quit leaves the page.
void brisel_page_show_exit();
// The game could not start: the page says so.
void brisel_page_failed();
}
