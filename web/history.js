// The phone's back key in the page: the browser's back (button or gesture) goes through the
// page's history, where an entry of our own stands above the page's first one. Going back to that
// first entry is answered as the back key of the app: the game gets the back key (on the menu it
// asks for the exit prompt, on the game-over overlay it goes to the menu, elsewhere nothing), and
// the entry is put back, so the page is only left by the exit prompt's Quit, and only once the
// store's writes have reached the browser's storage.
(function () {
  'use strict';
  // page.js sets these up unless the browser cannot run the game at all.
  if (!window.briselPage || !window.brisel) return;
  var TEXTS = {
    en: {question: 'Leave Brisel Puzzle?', quit: 'Quit', stay: 'Play on',
         saved: 'Your game is saved. You can close this tab now.'},
    zh: {question: '要离开方块拼拼乐吗？', quit: '退出', stay: '继续玩',
         saved: '游戏已保存，现在可以关闭这个标签页。'},
  };
  var say = TEXTS[document.documentElement.lang.indexOf('zh') === 0 ? 'zh' : 'en'];
  var BACK_KEY = 6;
  var leaving = false;
  var prompt = null;

  function inGame(state) {
    return Boolean(state && state.brisel === 'game');
  }
  function arm() {
    if (!inGame(history.state)) history.pushState({brisel: 'game'}, '');
  }

  function closePrompt() {
    if (prompt) prompt.hidden = true;
  }
  function leave() {
    if (leaving) return;
    leaving = true;
    closePrompt();
    window.brisel.flushed().then(function () {
      // Past our entry and the page's first one: wherever the player came from.
      if (history.length > 2) {
        history.go(-2);
        return;
      }
      // The page opened the tab: there is nowhere to go back to, and a page may close only a
      // window it opened itself. Rather than a Quit that seems to do nothing, say so.
      window.close();
      if (!window.closed) showSaved();
    });
  }
  function showSaved() {
    var note = document.createElement('div');
    note.id = 'exit-saved';
    note.setAttribute('role', 'status');
    note.className = 'modal';
    var box = document.createElement('div');
    box.className = 'modal-box';
    var text = document.createElement('p');
    text.textContent = say.saved;
    box.appendChild(text);
    note.appendChild(box);
    document.body.appendChild(note);
  }
  function showPrompt() {
    if (!prompt) {
      prompt = document.createElement('div');
      prompt.id = 'exit-prompt';
      prompt.setAttribute('role', 'dialog');
      prompt.setAttribute('aria-modal', 'true');
      prompt.setAttribute('aria-labelledby', 'exit-question');
      prompt.className = 'modal';
      // The prompt covers the whole game, so that no touch reaches the board behind it.
      var box = document.createElement('div');
      box.className = 'modal-box';
      prompt.appendChild(box);
      var question = document.createElement('p');
      question.id = 'exit-question';
      question.textContent = say.question;
      box.appendChild(question);
      [['exit-stay', say.stay, closePrompt], ['exit-quit', say.quit, leave]].forEach(function (b) {
        var button = document.createElement('button');
        button.type = 'button';
        button.id = b[0];
        button.textContent = b[1];
        button.addEventListener('click', b[2]);
        box.appendChild(button);
      });
      document.body.appendChild(prompt);
    }
    prompt.hidden = false;
    document.getElementById('exit-stay').focus();
  }

  window.addEventListener('popstate', function (event) {
    if (leaving || inGame(event.state)) return;
    arm();
    // A second back while the prompt is open answers it as Play on would.
    if (prompt && !prompt.hidden) {
      closePrompt();
      return;
    }
    if (window.Module && Module._brisel_key) Module._brisel_key(BACK_KEY);
  });

  window.briselPage.showExit = showPrompt;
  // Once the game runs; before that there is nothing of it to keep.
  window.brisel.ready.then(function () {
    history.replaceState({brisel: 'first'}, '');
    arm();
  });
})();
