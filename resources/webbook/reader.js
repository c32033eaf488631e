// The reader window of a Quillora web book, rebuilt in the browser from the design the build
// wrote into book-data.js. Pages are shown in the frame and report back through messages, since
// browsers keep pages opened from disk apart from the reader.
(function () {
  'use strict';
  var book = window.QUILLORA_BOOK;
  var frame = document.getElementById('Browser');
  // The designed hints, for a button whose caption the author left empty.
  var hints = ['Back', 'Forward', 'Reload', 'Stop', 'Start Page', 'Print', 'Find', 'About',
               'Close'];
  var buttons = {};
  // Sequence navigation: the position in the page list reached through the toolbar.
  var current = book.startIndex;
  // Browser navigation: the frame's history as the pages reported it, and where it stands.
  var entries = [];
  var at = -1;

  function caption(pageTitle) {
    document.title = book.pageTitleInCaption && pageTitle ? pageTitle + ' - ' + book.title
                                                          : book.title;
  }

  function show(address) {
    frame.src = address;
  }

  function updateButtons() {
    if (book.sequenceNavigation) {
      return; // Back and Forward stay enabled for the whole book
    }
    buttons.BackBut.disabled = at <= 0;
    buttons.ForwBut.disabled = at < 0 || at >= entries.length - 1;
  }

  function tellPage(command, extra) {
    if (frame.contentWindow) {
      frame.contentWindow.postMessage(Object.assign({ type: command }, extra || {}), '*');
    }
  }

  function back() {
    if (book.sequenceNavigation) {
      current = current - 1 < 0 ? book.pages.length - 1 : current - 1;
      show(book.pages[current].address);
    } else if (at > 0) {
      history.back();
    }
  }

  function forward() {
    if (book.sequenceNavigation) {
      current = current + 1 > book.pages.length - 1 ? 0 : current + 1;
      show(book.pages[current].address);
    } else if (at < entries.length - 1) {
      history.forward();
    }
  }

  // The words of a search, highlighted by the page it opened once that page reports.
  var wordsToMark = null;

  // Opens a page the search found: it takes its place in the sequence, and marks the words.
  function openFound(address, words) {
    var index = book.pages.findIndex(function (page) { return page.address === address; });
    if (index >= 0) {
      current = index;
    }
    wordsToMark = words;
    show(address);
  }
  window.QUILLORA_READER = { open: openFound };

  function startPage() {
    show(book.startAddress);
    current = book.startIndex;
  }

  function reload() {
    tellPage('quillora-reload');
  }

  function stop() {
    window.stop();
    tellPage('quillora-stop');
  }

  function print() {
    tellPage('quillora-print');
  }

  var findBar = document.getElementById('FindBar');
  var findText = document.getElementById('FindText');

  function find() {
    findBar.hidden = false;
    findText.focus();
    findText.select();
  }

  findBar.addEventListener('submit', function (event) {
    event.preventDefault();
    tellPage('quillora-find', { text: findText.value });
  });
  document.getElementById('FindClose').addEventListener('click', function () {
    findBar.hidden = true;
  });
  findText.addEventListener('keydown', function (event) {
    if (event.key === 'Escape') {
      findBar.hidden = true;
    }
  });

  // The About text with the web addresses in it as links.
  function fillAboutText(memo) {
    memo.textContent = '';
    var pattern = /\b(?:https?:\/\/|www\.)[^\s<>"]+/gi;
    var text = book.aboutText;
    var last = 0;
    var match;
    while ((match = pattern.exec(text)) !== null) {
      memo.appendChild(document.createTextNode(text.slice(last, match.index)));
      var link = document.createElement('a');
      link.textContent = match[0];
      link.href = /^www\./i.test(match[0]) ? 'http://' + match[0] : match[0];
      link.target = '_blank';
      link.rel = 'noopener';
      memo.appendChild(link);
      last = match.index + match[0].length;
    }
    memo.appendChild(document.createTextNode(text.slice(last)));
  }

  function about() {
    var box = document.getElementById('AboutForm');
    fillAboutText(document.getElementById('AboutMemo'));
    var mail = document.getElementById('Label2');
    mail.hidden = !book.email;
    mail.textContent = book.email;
    mail.href = 'mailto:' + book.email;
    var web = document.getElementById('Label1');
    web.hidden = !book.webAddress;
    web.textContent = book.webAddress;
    web.href = book.webAddress;
    box.showModal();
    document.getElementById('Button1').focus();
  }

  // A splash over the reader: its picture or message, for its seconds, or until a click where
  // the author allows one. `done` runs once it has gone.
  function runSplash(splash, done) {
    var cover = document.getElementById('Splash');
    var picture = document.getElementById('SpImage');
    var message = document.getElementById('Memo1');
    if (!splash || splash.type === 'none') {
      done();
      return;
    }
    var timer = null;
    var shown = splash.type === 'picture' ? picture : message;
    picture.hidden = splash.type !== 'picture';
    message.hidden = splash.type !== 'message';
    if (splash.type === 'picture') {
      picture.src = splash.picture;
    } else {
      message.textContent = splash.message;
    }
    function close() {
      if (timer !== null) {
        clearTimeout(timer);
      }
      shown.onclick = null;
      cover.hidden = true;
      done();
    }
    shown.onclick = function () {
      if (splash.closesOnClick) {
        close();
      }
    };
    cover.hidden = false;
    if (splash.seconds > 0) {
      timer = setTimeout(close, splash.seconds * 1000);
    }
  }

  function exit() {
    runSplash(book.closeSplash, function () {
      window.close();
      // A tab the script did not open stays: the book says it is closed instead.
      document.getElementById('BrowsForm').hidden = true;
      document.getElementById('Closed').hidden = false;
      frame.src = 'about:blank';
      document.title = book.title;
    });
  }

  var actions = [back, forward, reload, stop, startPage, print, find, about, exit];

  function buildToolbar() {
    var tools = document.getElementById('Tools');
    book.buttons.forEach(function (design, i) {
      var button = document.createElement('button');
      button.type = 'button';
      button.id = design.id;
      button.className = 'tool';
      button.hidden = !design.shown;
      button.title = design.caption;
      button.setAttribute('aria-label', design.caption || hints[i]);
      var picture = document.createElement('img');
      picture.src = design.picture;
      picture.alt = '';
      button.appendChild(picture);
      if (book.showCaptions && design.caption) {
        var text = document.createElement('span');
        text.className = 'label';
        text.textContent = design.caption;
        button.appendChild(text);
      }
      button.addEventListener('click', actions[i]);
      buttons[design.id] = button;
      tools.appendChild(button);
      if (design.separator) {
        var separator = document.createElement('span');
        separator.id = 'Sep' + (i + 1);
        separator.className = 'separator';
        separator.setAttribute('role', 'separator');
        tools.appendChild(separator);
      }
    });
  }

  function applyLook() {
    var classes = document.body.classList;
    classes.toggle('big', book.bigButtons);
    classes.toggle('grey', book.greyUntilHovered);
    classes.toggle('raised', book.raisedButtons);
    classes.toggle('maximized', book.maximized);
    var style = document.documentElement.style;
    style.setProperty('--book-width', book.width + 'px');
    style.setProperty('--book-height', book.height + 'px');
    if (book.toolbarColor) {
      style.setProperty('--toolbar', book.toolbarColor);
    }
    var logo = document.getElementById('Image1');
    logo.firstElementChild.src = book.logo;
    if (book.logoLink) {
      logo.href = book.logoLink;
      logo.target = '_blank';
      logo.rel = 'noopener';
      logo.setAttribute('aria-label', book.logoLink);
    }
  }

  window.addEventListener('message', function (event) {
    var data = event.data;
    if (event.source !== frame.contentWindow || !data || typeof data.type !== 'string') {
      return;
    }
    if (data.type === 'quillora-page') {
      var known = entries.indexOf(data.entry);
      if (known >= 0) {
        at = known;
      } else {
        entries.splice(at + 1);
        entries.push(data.entry);
        at = entries.length - 1;
      }
      frame.dataset.address = data.address;
      caption(data.title);
      updateButtons();
      event.source.postMessage({ type: 'quillora-setup',
                                 contextMenuAllowed: book.contextMenuAllowed }, '*');
      if (wordsToMark) {
        tellPage('quillora-mark', { words: wordsToMark });
        wordsToMark = null;
      }
    } else if (data.type === 'quillora-marked') {
      // What the page marked, for whoever looks after the reader (the page is out of reach)
      frame.dataset.marked = data.marks.join(' ');
    } else if (data.type === 'quillora-key') {
      (data.command === 'back' ? back : forward)();
    }
  });

  document.addEventListener('keydown', function (event) {
    if (event.altKey && (event.key === 'ArrowLeft' || event.key === 'ArrowRight')) {
      event.preventDefault();
      (event.key === 'ArrowLeft' ? back : forward)();
    }
  });

  document.addEventListener('contextmenu', function (event) {
    if (!book.contextMenuAllowed) {
      event.preventDefault();
    }
  });

  caption('');
  applyLook();
  buildToolbar();
  updateButtons();
  runSplash(book.startSplash, function () {});
  startPage();
}());
