// The game-over share in the page: the screenshot and the text go to the system share sheet
// (navigator.share with a JPEG file) where the browser can share files; elsewhere the picture is
// downloaded and the text is shown to copy.
(function () {
  'use strict';
  if (!window.briselPage) return;  // the browser cannot run the game at all (page.js)
  var TEXTS = {
    en: {title: 'Share your score', copy: 'Copy', copied: 'Copied', close: 'Close',
         saved: 'The picture was saved to your downloads.'},
    zh: {title: '分享你的成绩', copy: '复制', copied: '已复制', close: '关闭',
         saved: '图片已保存到下载文件夹。'},
  };
  var say = TEXTS[document.documentElement.lang.indexOf('zh') === 0 ? 'zh' : 'en'];
  var FILE_NAME = 'brisel-puzzle.jpg';
  var panel = null;

  function readPicture(path) {
    try {
      return Module.FS.readFile(path);
    } catch (e) {
      console.warn('share: no picture at ' + path + ' (' + (e && e.message || e) + ')');
      return null;
    }
  }

  function download(file) {
    var link = document.createElement('a');
    link.href = URL.createObjectURL(file);
    link.download = file.name;
    document.body.appendChild(link);
    link.click();
    // The download has taken the object's bytes once the click's task is over.
    setTimeout(function () { URL.revokeObjectURL(link.href); link.remove(); }, 0);
  }

  function copy(text, button) {
    var done = function () { button.textContent = say.copied; };
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).then(done, function (e) {
        console.warn('share: the text could not be copied (' + (e && e.message || e) + ')');
      });
      return;
    }
    var field = document.getElementById('share-text');
    field.select();
    if (document.execCommand && document.execCommand('copy')) done();
  }

  function showText(text, pictureSaved) {
    if (!panel) {
      panel = document.createElement('div');
      panel.id = 'share-panel';
      panel.setAttribute('role', 'dialog');
      panel.setAttribute('aria-labelledby', 'share-title');
      panel.className = 'modal';
      panel.innerHTML = '<div class="modal-box"><p id="share-title"></p><p id="share-saved"></p>' +
        '<textarea id="share-text" readonly rows="4" aria-labelledby="share-title"></textarea>' +
        '<button type="button" id="share-copy"></button>' +
        '<button type="button" id="share-close"></button></div>';
      document.body.appendChild(panel);
      document.getElementById('share-title').textContent = say.title;
      document.getElementById('share-close').textContent = say.close;
      document.getElementById('share-close').addEventListener('click', function () {
        panel.hidden = true;
      });
      document.getElementById('share-copy').addEventListener('click', function (event) {
        copy(document.getElementById('share-text').value, event.currentTarget);
      });
    }
    document.getElementById('share-saved').textContent = pictureSaved ? say.saved : '';
    document.getElementById('share-text').value = text;
    document.getElementById('share-copy').textContent = say.copy;
    panel.hidden = false;
  }

  function fallBack(text, file) {
    if (file) download(file);
    showText(text, Boolean(file));
  }

  window.briselPage.share = function (text, path) {
    var bytes = readPicture(path);
    var file = bytes && typeof File === 'function' ?
      new File([bytes], FILE_NAME, {type: 'image/jpeg'}) : null;
    var data = file ? {text: text, files: [file]} : null;
    if (data && typeof navigator.share === 'function' &&
        (typeof navigator.canShare !== 'function' || navigator.canShare(data))) {
      navigator.share(data).catch(function (e) {
        // The player closing the sheet is an answer; a refusal falls back.
        if (e && e.name === 'AbortError') return;
        console.warn('share: the share sheet refused (' + (e && e.message || e) + ')');
        fallBack(text, file);
      });
      return;
    }
    fallBack(text, file);
  };
})();
