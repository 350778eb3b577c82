// The game's calls on its page (PageCalls.h), handed to window.briselPage (page.js). Under node
// (the unit tests) there is no page: frames and links are dropped, persisting is immediate.
mergeInto(LibraryManager.library, {
  // SDL's browser audio calls these two without naming them as its own needs.
  brisel_page_show_frame__deps: ['$autoResumeAudioContext', '$dynCall'],
  brisel_page_show_frame: function(pixels, width, height, pitch) {
    var page = typeof window !== 'undefined' && window.briselPage;
    if (page) page.showFrame(HEAPU8, pixels, width, height, pitch);
  },
  brisel_page_persist: function() {
    var page = typeof window !== 'undefined' && window.briselPage;
    if (page) page.persist();
  },
  brisel_page_open_link: function(url) {
    var page = typeof window !== 'undefined' && window.briselPage;
    if (page) page.openLink(UTF8ToString(url));
  },
  brisel_page_share: function(text, path) {
    var page = typeof window !== 'undefined' && window.briselPage;
    if (page) page.share(UTF8ToString(text), UTF8ToString(path));
  },
  brisel_page_show_exit: function() {
    var page = typeof window !== 'undefined' && window.briselPage;
    if (page && page.showExit) page.showExit();
  },
  brisel_page_failed: function() {
    var page = typeof window !== 'undefined' && window.briselPage;
    if (page) page.failed();
  },
});
