// Search across a Quillora web book. The build wrote the index as scripts under reader/search/:
// pages.js with each page's address, title and opening words and the first term of each further
// file, and those files with the terms in order, so a search loads only the files of its own
// words. Scripts, not data files, because a book opened from disk may not fetch.
(function () {
  'use strict';
  var field = document.getElementById('SearchText');
  var panel = document.getElementById('SearchResults');
  var list = document.getElementById('SearchList');
  var status = document.getElementById('SearchStatus');
  var loaded = {}; // script address -> promise
  var shards = {};
  var pages = null;
  var firstTerms = [];
  var MostShown = 100;

  window.QUILLORA_SEARCH = {
    add: function (key, terms) { shards[key] = terms; },
    pages: function (index) {
      pages = index.pages;
      firstTerms = index.files;
    }
  };

  // As the build folds the book's words: decomposed, accents dropped, lower case.
  function fold(text) {
    return text.normalize('NFKD').replace(/\p{M}/gu, '').toLowerCase();
  }

  function words(text) {
    var found = fold(text).match(/[\p{L}\p{N}]+/gu) || [];
    return found.filter(function (word, i) {
      return word.length > 1 && found.indexOf(word) === i;
    });
  }

  // The file whose terms would hold `term`: the last one starting at or before it.
  function shardKey(term) {
    var key = 0;
    while (key + 1 < firstTerms.length && firstTerms[key + 1] <= term) {
      key++;
    }
    return String(key);
  }

  function load(name) {
    if (!loaded[name]) {
      loaded[name] = new Promise(function (resolve) {
        var script = document.createElement('script');
        script.src = 'reader/search/' + name + '.js';
        // A missing file is a key no word of the book starts with.
        script.onload = script.onerror = function () { resolve(); };
        document.head.appendChild(script);
      });
    }
    return loaded[name];
  }

  // The postings' characters, which no term holds: a number's last digit, base 26, is "A"-"Z",
  // its higher digits, base 16, are these.
  var higher = '!#$%&()*+,-./:;=';

  function inPostings(c) {
    return (c >= 'A' && c <= 'Z') || higher.indexOf(c) >= 0;
  }

  // The terms of a loaded file, read once. Each term is written as how many of its first
  // characters it shares with the one before (base 36), the rest of it, then its postings.
  function termsOf(key) {
    var terms = shards[key];
    if (typeof terms === 'string') {
      var read = new Map();
      var previous = '';
      var at = 0;
      while (at < terms.length) {
        var shared = parseInt(terms[at++], 36);
        var start = at;
        while (at < terms.length && !inPostings(terms[at])) {
          at++;
        }
        var term = previous.slice(0, shared) + terms.slice(start, at);
        start = at;
        while (at < terms.length && inPostings(terms[at])) {
          at++;
        }
        read.set(term, terms.slice(start, at));
        previous = term;
      }
      terms = shards[key] = read;
    }
    return terms;
  }

  // page number -> count, for one term: each page as twice the step from the one before, plus
  // one when the term is there more than once, then followed by that count less two.
  function postings(term) {
    var terms = termsOf(shardKey(term));
    var found = {};
    if (!terms || !terms.has(term)) {
      return found;
    }
    var text = terms.get(term);
    var at = 0;
    function number() {
      var high = 0;
      while (higher.indexOf(text[at]) >= 0) {
        high = high * 16 + higher.indexOf(text[at++]);
      }
      return high * 26 + text.charCodeAt(at++) - 65;
    }
    var page = 0;
    while (at < text.length) {
      var value = number();
      page += value >> 1;
      found[page] = value & 1 ? number() + 2 : 1;
    }
    return found;
  }

  // Every page holding all the terms, those whose title holds them all first, then by how often
  // the terms occur.
  function rank(terms) {
    var counts = null;
    terms.forEach(function (term) {
      var found = postings(term);
      var next = {};
      Object.keys(counts || found).forEach(function (page) {
        if (found[page]) {
          next[page] = (counts ? counts[page] : 0) + found[page];
        }
      });
      counts = next;
    });
    return Object.keys(counts || {}).map(function (page) {
      var titleWords = words(pages[page][1]);
      return { page: Number(page), score: counts[page],
               inTitle: terms.every(function (t) { return titleWords.indexOf(t) >= 0; }) };
    }).sort(function (a, b) {
      return (b.inTitle - a.inTitle) || (b.score - a.score) || (a.page - b.page);
    });
  }

  // The sentence of the page's opening words that holds the first of the terms found there, or
  // the opening words alone. The index keeps only those, to stay small.
  function context(text, terms) {
    var folded = '';
    var from = []; // where each folded character came from in the text
    for (var i = 0; i < text.length; i++) {
      var one = fold(text[i]);
      folded += one;
      for (var k = 0; k < one.length; k++) {
        from.push(i);
      }
    }
    var at = -1;
    terms.forEach(function (term) {
      var whole = new RegExp('(?:^|[^\\p{L}\\p{N}])' + term + '(?![\\p{L}\\p{N}])', 'u')
        .exec(folded);
      var found = whole ? whole.index + whole[0].length - term.length : -1;
      if (found >= 0 && (at < 0 || found < at)) {
        at = found;
      }
    });
    if (at < 0) {
      // The words come later in the page: its opening words as they are, not a first
      // "sentence" that may be only a heading's number.
      return text + '\u2026';
    }
    var hit = from[at];
    var before = /^[\s\S]*[.!?]\s+/.exec(text.slice(0, hit));
    var start = before ? before[0].length : 0;
    var after = /[.!?](?=\s|$)/.exec(text.slice(hit));
    var end = after ? hit + after.index + 1 : text.length;
    return (start > 0 ? '\u2026' : '') + text.slice(start, end) + (after ? '' : '\u2026');
  }

  function showResults(terms, found) {
    list.textContent = '';
    status.textContent = found.length ? found.length + (found.length === 1 ? ' page' : ' pages')
                                      : 'No pages found.';
    if (found.length > MostShown) {
      status.textContent += ', the first ' + MostShown + ' shown';
    }
    // A list of every page of a big book takes longer to lay out than the search itself.
    found.slice(0, MostShown).forEach(function (result) {
      var page = pages[result.page];
      var item = document.createElement('li');
      var link = document.createElement('a');
      link.href = page[0];
      link.className = 'result';
      var title = document.createElement('span');
      title.className = 'result-title';
      title.textContent = page[1];
      var line = document.createElement('span');
      line.className = 'result-context';
      line.textContent = context(page[2], terms);
      link.appendChild(title);
      link.appendChild(line);
      link.addEventListener('click', function (event) {
        event.preventDefault();
        panel.close();
        window.QUILLORA_READER.open(page[0], terms);
      });
      item.appendChild(link);
      list.appendChild(item);
    });
    if (!panel.open) {
      panel.showModal();
    }
    var first = list.querySelector('a');
    (first || document.getElementById('SearchClose')).focus();
  }

  function search() {
    var terms = words(field.value);
    if (!terms.length) {
      return;
    }
    load('pages').then(function () {
      var names = [];
      terms.forEach(function (term) {
        if (names.indexOf(shardKey(term)) < 0) {
          names.push(shardKey(term));
        }
      });
      return Promise.all(names.map(load));
    }).then(function () {
      showResults(terms, pages ? rank(terms) : []);
    });
  }

  field.addEventListener('keydown', function (event) {
    if (event.key === 'Enter') {
      event.preventDefault();
      search();
    } else if (event.key === 'Escape' && panel.open) {
      panel.close();
    }
  });
  panel.addEventListener('close', function () {
    field.focus();
  });
}());
