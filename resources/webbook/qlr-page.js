// Added to every page of a web book: tells the reader around the page where it is and what it
// is called, and carries out what the reader's toolbar asks of the page. Browsers keep pages
// opened from disk apart from each other, so the two talk through messages only.
(function () {
  'use strict';
  if (window.parent === window) {
    return; // opened on its own: a plain page
  }
  var reader = window.parent;
  var contextMenuAllowed = false;
  // The web book's folder, which holds this script's "reader/" and the pages' "book/".
  var bookRoot = document.currentScript ? document.currentScript.src.replace(/reader\/[^/]*$/, '')
                                        : '';

  // Each visit of a page is an entry of the frame's history; the entry keeps its mark, so the
  // reader can tell going back from following a link.
  function newEntry() {
    return Date.now().toString(36) + Math.random().toString(36).slice(2);
  }

  function marked(pageState, mark) {
    return pageState === null || pageState === undefined || typeof pageState === 'object'
      ? Object.assign({}, pageState, { quilloraEntry: mark }) : pageState;
  }

  var pushState = history.pushState;
  var replaceState = history.replaceState;

  // The mark of the entry the frame is at, given to it on its first visit.
  function entryMark() {
    var state = null;
    try {
      state = history.state;
    } catch (e) {
      state = null;
    }
    var mark = state && typeof state === 'object' ? state.quilloraEntry : null;
    if (!mark) {
      mark = newEntry();
      try {
        replaceState.call(history, marked(state, mark), '');
      } catch (e) {
        // a page the browser lets keep no state: every visit counts as a new one
      }
    }
    return mark;
  }
  var entry = entryMark();

  function title() {
    var own = document.title.trim();
    if (own) {
      return own;
    }
    var name = location.pathname.split('/').pop();
    try {
      return decodeURIComponent(name);
    } catch (e) {
      return name;
    }
  }

  // What the reader was told last.
  var told = { title: null, address: null };

  function tell() {
    told = { title: title(), address: location.href };
    reader.postMessage({ type: 'quillora-page', entry: entry, title: told.title,
                         address: told.address }, '*');
  }

  if (document.readyState === 'loading') {
    document.addEventListener('DOMContentLoaded', tell);
  } else {
    tell();
  }
  window.addEventListener('pageshow', function (event) {
    if (event.persisted) {
      tell();
    }
  });

  // History entries the page's own script adds are steps of Back and Forward as well, and going
  // through them tells the reader where the page is now.
  history.pushState = function (pageState, unused, url) {
    entry = newEntry();
    pushState.call(history, marked(pageState, entry), unused, url);
    tell();
  };
  history.replaceState = function (pageState, unused, url) {
    replaceState.call(history, marked(pageState, entry), unused, url);
    tell();
  };
  // Back, Forward or a link to an anchor of the page: an entry met before keeps its mark.
  function follow() {
    var mark = entryMark();
    if (mark !== entry || location.href !== told.address) {
      entry = mark;
      tell();
    }
  }
  window.addEventListener('popstate', follow);
  window.addEventListener('hashchange', follow);

  // A title the page's script sets later is the window's title too.
  new MutationObserver(function () {
    if (told.address !== null && title() !== told.title) {
      tell();
    }
  }).observe(document.documentElement, { childList: true, subtree: true, characterData: true });

  // The search's words marked in the page, folded as the search folds them so "Ete" finds
  // "été", and the first one brought into view.
  function fold(text) {
    return text.normalize('NFKD').replace(/\p{M}/gu, '').toLowerCase();
  }

  // Elements that end a word, as the build reads the text; those inside a line ("H<sub>2</sub>O")
  // run on into the text around them.
  var inLine = new RegExp('^(a|abbr|b|bdi|bdo|big|cite|code|data|dfn|em|font|i|kbd|mark|q|s|' +
                          'samp|small|span|strong|sub|sup|time|tt|u|var)$', 'i');
  var unseen = /^(script|style|template|noscript|head|textarea)$/i;

  // The page's text nodes in runs, each a stretch of text no element breaks into words.
  function runsOf(element, runs) {
    for (var child = element.firstChild; child; child = child.nextSibling) {
      if (child.nodeType === Node.TEXT_NODE) {
        runs[runs.length - 1].push(child);
      } else if (child.nodeType === Node.ELEMENT_NODE && !unseen.test(child.localName)) {
        var breaks = !inLine.test(child.localName);
        if (breaks) {
          runs.push([]);
        }
        runsOf(child, runs);
        if (breaks) {
          runs.push([]);
        }
      }
    }
    return runs;
  }

  // The words of one run marked, each piece of a word that elements split in a mark of its own;
  // the whole words, in order.
  function markRun(nodes, words) {
    var folded = '';
    var from = []; // for each folded character: its node and where in it
    nodes.forEach(function (node, n) {
      for (var i = 0; i < node.data.length; i++) {
        var one = fold(node.data[i]);
        folded += one;
        for (var k = 0; k < one.length; k++) {
          from.push([n, i]);
        }
      }
    });
    var pieces = [];
    var found = [];
    var pattern = /[\p{L}\p{N}]+/gu;
    var match;
    while ((match = pattern.exec(folded)) !== null) {
      if (words.indexOf(match[0]) < 0) {
        continue;
      }
      var first = from[match.index];
      var last = from[match.index + match[0].length - 1];
      var word = '';
      for (var n = first[0]; n <= last[0]; n++) {
        var start = n === first[0] ? first[1] : 0;
        var end = n === last[0] ? last[1] + 1 : nodes[n].data.length;
        if (end > start) {
          pieces.push([n, start, end]);
          word += nodes[n].data.slice(start, end);
        }
      }
      found.push(word);
    }
    var marks = [];
    // From the end, so that splitting a node leaves the places before it as they are.
    for (var p = pieces.length - 1; p >= 0; p--) {
      var piece = nodes[pieces[p][0]].splitText(pieces[p][1]);
      piece.splitText(pieces[p][2] - pieces[p][1]);
      var mark = document.createElement('mark');
      piece.parentNode.replaceChild(mark, piece);
      mark.appendChild(piece);
      marks.unshift(mark);
    }
    return { marks: marks, words: found };
  }

  function mark(words) {
    if (!document.body || !Array.isArray(words)) {
      return;
    }
    var marks = [];
    var found = [];
    runsOf(document.body, [[]]).forEach(function (nodes) {
      if (nodes.length) {
        var run = markRun(nodes, words);
        marks = marks.concat(run.marks);
        found = found.concat(run.words);
      }
    });
    // The first one a reader can scroll to: a page's menus may hide others, or slide them aside.
    var shown = marks.find(function (m) {
      var box = m.getBoundingClientRect();
      return m.getClientRects().length > 0 && box.right > 0 && box.left < window.innerWidth &&
             (!m.checkVisibility || m.checkVisibility({ visibilityProperty: true,
                                                        opacityProperty: true }));
    });
    if (shown) {
      shown.scrollIntoView({ block: 'center' });
    }
    reader.postMessage({ type: 'quillora-marked', marks: found }, '*');
  }

  window.addEventListener('message', function (event) {
    var data = event.data;
    if (event.source !== reader || !data || typeof data.type !== 'string') {
      return;
    }
    switch (data.type) {
    case 'quillora-hello':
      // A reader that started after this page had told it where it is asks again.
      tell();
      break;
    case 'quillora-setup':
      contextMenuAllowed = !!data.contextMenuAllowed;
      break;
    case 'quillora-reload':
      location.reload();
      break;
    case 'quillora-stop':
      window.stop();
      break;
    case 'quillora-print':
      window.print();
      break;
    case 'quillora-mark':
      if (document.readyState === 'loading') {
        document.addEventListener('DOMContentLoaded', function () { mark(data.words); });
      } else {
        mark(data.words);
      }
      break;
    case 'quillora-find':
      if (typeof window.find === 'function' && data.text) {
        window.find(data.text, false, !!data.backwards, true);
      }
      break;
    }
  });

  document.addEventListener('contextmenu', function (event) {
    if (!contextMenuAllowed) {
      event.preventDefault();
    }
  });

  // The reader window's keyboard rule: Alt+Left and Alt+Right page through the book, and the
  // copy, select-all, find, new-window and print shortcuts do nothing.
  var held = ['a', 'c', 'f', 'n', 'p', 'insert'];
  document.addEventListener('keydown', function (event) {
    if (event.altKey && (event.key === 'ArrowLeft' || event.key === 'ArrowRight')) {
      event.preventDefault();
      reader.postMessage({ type: 'quillora-key',
                           command: event.key === 'ArrowLeft' ? 'back' : 'forward' }, '*');
      return;
    }
    var key = (event.key || '').toLowerCase();
    if (((event.ctrlKey || event.metaKey) && held.indexOf(key) >= 0) ||
        (event.shiftKey && key === 'insert')) {
      event.preventDefault();
    }
  }, true);

  // Web addresses open beside the book: the reader shows the book's own pages only. A link of
  // the book that would replace the whole window ("_top", "_parent") opens in the reader's frame
  // instead, so the book stays around it.
  document.addEventListener('click', function (event) {
    var link = event.target && event.target.closest ? event.target.closest('a[href], area[href]')
                                                    : null;
    if (!link) {
      return;
    }
    var target = (link.getAttribute('target') || '').toLowerCase();
    var web = link.protocol === 'http:' || link.protocol === 'https:';
    if (web && link.host !== location.host) {
      // Whatever window the page names, the reader's tab stays with the book.
      link.target = '_blank';
      link.rel = 'noopener';
    } else if ((target === '_top' || target === '_parent') && bookRoot &&
               link.href.indexOf(bookRoot + 'book/') === 0) {
      link.target = '_self';
    }
  }, true);
}());
