// The reader window of a Quillora web book, rebuilt in the browser from the design the build
// wrote into book-data.js. Pages are shown in the frame and report back through messages, since
// browsers keep pages opened from disk apart from the reader.
(function () {
  'use strict';
  // The reader's policy can name only "'self'" before any script runs, and that admits the pages'
  // folder beside the reader's. From a server the reader's own folder, by its full address, is
  // all it needs from now on: a script or style sheet of the book never runs in the reader.
  // Addresses of files cannot be named in a policy; from disk the browser keeps each page apart.
  var own = document.currentScript ? document.currentScript.src.replace(/[^/]*$/, '') : '';
  if (/^https?:/.test(own)) {
    var policy = document.createElement('meta');
    policy.httpEquiv = 'Content-Security-Policy';
    policy.content = 'script-src ' + own + '; style-src ' + own + 'reader.css';
    document.head.appendChild(policy);
  }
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

  // Where the keyboard was before a bar or box took it, to go back there once it closes.
  var findOpener = null;

  function returnFocus(opener) {
    // A button folded into the menu since: the menu's button stands for it.
    var target = opener && opener.closest && opener.closest('.folded') ? more : opener;
    if (target && target.focus) {
      target.focus();
    }
  }

  function find() {
    if (findBar.hidden) {
      findOpener = document.activeElement;
    }
    findBar.hidden = false;
    fold();
    findText.focus();
    findText.select();
  }

  function closeFind() {
    findBar.hidden = true;
    fold();
    returnFocus(findOpener);
  }

  findBar.addEventListener('submit', function (event) {
    event.preventDefault();
    tellPage('quillora-find', { text: findText.value });
  });
  document.getElementById('FindClose').addEventListener('click', closeFind);
  findBar.addEventListener('keydown', function (event) {
    if (event.key === 'Escape') {
      event.preventDefault();
      closeFind();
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
    var opener = document.activeElement;
    box.addEventListener('close', function () { returnFocus(opener); }, { once: true });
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
      document.removeEventListener('keydown', byKey, true);
      cover.hidden = true;
      done();
    }
    // A splash a click closes closes from the keyboard as well.
    function byKey(event) {
      if (event.key === 'Escape' || event.key === 'Enter' || event.key === ' ') {
        event.preventDefault();
        event.stopPropagation();
        close();
      }
    }
    shown.onclick = function () {
      if (splash.closesOnClick) {
        close();
      }
    };
    if (splash.closesOnClick) {
      document.addEventListener('keydown', byKey, true);
    }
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

  // The toolbar on one row: buttons that do not fit fold, from the end, into the More menu, as
  // on a phone or a narrow window.
  var tools = document.getElementById('Tools');
  var more = document.getElementById('MoreBut');
  var menu = document.getElementById('MoreMenu');

  function overflowing() {
    return tools.scrollWidth > tools.clientWidth + 1;
  }

  function fold() {
    closeMenu(false);
    var items = Array.prototype.slice.call(tools.children);
    items.forEach(function (item) { item.classList.remove('folded'); });
    more.hidden = !overflowing();
    for (var i = items.length - 1; i >= 0 && overflowing(); i--) {
      items[i].classList.add('folded');
    }
    // A separator has nothing to set apart at the end of the row.
    for (var k = items.length - 1; k >= 0 && items[k].classList.contains('folded'); k--) {}
    if (k >= 0 && items[k].classList.contains('separator')) {
      items[k].classList.add('folded');
    }
  }

  function menuItems() {
    return Array.prototype.slice.call(menu.querySelectorAll('[role=menuitem]:not(:disabled)'));
  }

  function openMenu() {
    menu.textContent = '';
    tools.querySelectorAll('button.folded:not([hidden])').forEach(function (button) {
      var item = document.createElement('button');
      item.type = 'button';
      item.className = 'menu-item';
      item.setAttribute('role', 'menuitem');
      item.disabled = button.disabled;
      item.appendChild(button.querySelector('img').cloneNode());
      item.appendChild(document.createTextNode(button.getAttribute('aria-label')));
      item.addEventListener('click', function () {
        closeMenu(true);
        button.click();
      });
      menu.appendChild(item);
    });
    menu.hidden = false;
    more.setAttribute('aria-expanded', 'true');
    var box = more.getBoundingClientRect();
    menu.style.top = box.bottom + 'px';
    menu.style.left = Math.max(0, Math.min(box.left, window.innerWidth - menu.offsetWidth)) + 'px';
    var first = menuItems()[0];
    if (first) {
      first.focus();
    }
  }

  function closeMenu(returnFocus) {
    if (menu.hidden) {
      return;
    }
    menu.hidden = true;
    more.setAttribute('aria-expanded', 'false');
    if (returnFocus) {
      more.focus();
    }
  }

  more.addEventListener('click', function () {
    if (menu.hidden) {
      openMenu();
    } else {
      closeMenu(true);
    }
  });
  menu.addEventListener('keydown', function (event) {
    var items = menuItems();
    var at = items.indexOf(document.activeElement);
    var steps = { ArrowDown: at + 1, ArrowUp: at - 1, Home: 0, End: items.length - 1 };
    if (event.key === 'Escape') {
      event.preventDefault();
      closeMenu(true);
    } else if (event.key === 'Tab') {
      closeMenu(false);
    } else if (event.key in steps && items.length) {
      event.preventDefault();
      items[(steps[event.key] + items.length) % items.length].focus();
    }
  });
  document.addEventListener('pointerdown', function (event) {
    if (!menu.contains(event.target) && !more.contains(event.target)) {
      closeMenu(false);
    }
  });
  window.addEventListener('blur', function () { closeMenu(false); });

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
      // Captions stay readable on a dark colour the author chose.
      var rgb = parseInt(book.toolbarColor.slice(1), 16);
      var light = 0.299 * (rgb >> 16) + 0.587 * ((rgb >> 8) & 255) + 0.114 * (rgb & 255);
      classes.toggle('dark-toolbar', light < 128);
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

  function onMessage(event) {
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
  }
  window.addEventListener('message', onMessage);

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
  fold();
  new ResizeObserver(fold).observe(document.getElementById('BrowsForm'));
  // The logo takes its room only once its picture has come.
  document.querySelector('#Image1 img').addEventListener('load', fold);
  runSplash(book.startSplash, function () {});
  // The start page was named in the reader's own page, so that it loads beside the reader's
  // scripts rather than after them; one that spoke before this script ran is asked again.
  if (frame.getAttribute('src') && location.protocol === 'file:') {
    // A page from disk that is no origin of its own may load no file, not even its style sheet:
    // from disk it keeps the origin the browser gives each file, which is not the reader's.
    frame.sandbox.add('allow-same-origin');
    startPage();
  } else if (frame.getAttribute('src')) {
    current = book.startIndex;
    tellPage('quillora-hello');
  } else {
    startPage();
  }
}());
