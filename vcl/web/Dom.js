// The page's side of the web backend: the elements behind the controls,
// the unit box's list and keys, the message box. C++ reaches these through
// the qw_dom_* imports; the page reaches C++ through the exported
// qw_web_event and qw_web_language_changed.
mergeInto(LibraryManager.library, {
  $QW__deps: ['malloc'],
  $QW: {
    controls: [null],  // by id; 0 is no control
    boxOpen: false,

    // Texts cross as UTF-16 code units, so that no character is lost on the
    // way: the conversion to Windows-1251 is the layer's own.
    read16: function (pointer, length) {
      var units = HEAPU16.subarray(pointer >> 1, (pointer >> 1) + length);
      var text = '';
      for (var i = 0; i < units.length; i += 4096)
        text += String.fromCharCode.apply(null, units.subarray(i, i + 4096));
      return text;
    },
    readAscii: function (pointer) {
      var text = '';
      while (HEAPU8[pointer] !== 0)
        text += String.fromCharCode(HEAPU8[pointer++]);
      return text;
    },
    write16: function (text, lengthOut) {
      var pointer = _malloc(text.length * 2 + 2);
      for (var i = 0; i < text.length; ++i)
        HEAPU16[(pointer >> 1) + i] = text.charCodeAt(i);
      HEAP32[lengthOut >> 2] = text.length;
      return pointer;
    },

    // Calls into the program; an event that comes while the message box
    // holds the program waits for it.
    queue: [],
    send: function (id, kind) {
      if (QW.boxOpen) {
        QW.queue.push([id, kind]);
        return;
      }
      Module['_qw_web_event'](id, kind);
    },
    flush: function () {
      while (!QW.boxOpen && QW.queue.length > 0) {
        var event = QW.queue.shift();
        Module['_qw_web_event'](event[0], event[1]);
      }
    },

    focusable: function (control) { return control.input || control.root; },

    // Read out, named by the control's label, so that the user need not go
    // to it; the same text again is news too.
    announce: function (control, text) {
      var region = document.getElementById('qw-announce');
      if (!region) {
        region = document.createElement('div');
        region.id = 'qw-announce';
        region.className = 'qw-announce';
        region.setAttribute('aria-live', 'polite');
        document.body.appendChild(region);
      }
      var label = document.querySelector('label[for="' + control.input.id + '"]');
      region.textContent = (label ? label.textContent + ' ' : '') + text;
    },

    // ---- The unit box: an editable field with a list, as the desktop's ----
    // Named by the unit it shows, as the desktop's box is.
    nameCombo: function (control) { control.input.setAttribute('aria-label', control.input.value); },
    // The item whose text is exactly the field's, from 0; -1 for none.
    exactItem: function (control) { return control.items.indexOf(control.input.value); },
    showItem: function (control, index) {
      control.input.value = control.items[index];
      control.input.select();
      QW.nameCombo(control);
    },
    highlight: function (control, index) {
      control.highlighted = index;
      var options = control.list.children;
      for (var i = 0; i < options.length; ++i)
        options[i].setAttribute('aria-selected', i === index ? 'true' : 'false');
      if (index >= 0) {
        control.input.setAttribute('aria-activedescendant', options[index].id);
      } else {
        control.input.removeAttribute('aria-activedescendant');
      }
    },
    openList: function (control) {
      if (control.items.length === 0 || !control.list.hidden)
        return;
      control.beforeOpen = control.input.value;
      control.list.hidden = false;
      control.input.setAttribute('aria-expanded', 'true');
      QW.highlight(control, QW.exactItem(control));
    },
    closeList: function (control, keep) {
      if (control.list.hidden)
        return;
      control.list.hidden = true;
      control.input.setAttribute('aria-expanded', 'false');
      if (!keep) {
        control.input.value = control.beforeOpen;
        control.input.select();
        QW.nameCombo(control);
      }
      QW.highlight(control, -1);
    },
    // Up and Down step through the items, the text following, whether the
    // list is open or not; from a text that is no item, Down starts at the
    // first and Up too.
    step: function (control, by) {
      if (control.items.length === 0)
        return;
      var current = control.list.hidden ? QW.exactItem(control) : control.highlighted;
      var next = current < 0 ? 0 : Math.max(0, Math.min(control.items.length - 1, current + by));
      QW.showItem(control, next);
      if (!control.list.hidden)
        QW.highlight(control, next);
    },
    comboKeys: function (control, event) {
      var open = !control.list.hidden;
      var key = event.key;
      var plain = !event.altKey && !event.ctrlKey && !event.metaKey && !event.shiftKey;
      if ((key === 'ArrowDown' || key === 'ArrowUp') && event.altKey || key === 'F4' && plain) {
        if (open) {
          QW.closeList(control, true);
        } else {
          QW.openList(control);
        }
      } else if ((key === 'ArrowDown' || key === 'ArrowUp') && plain) {
        QW.step(control, key === 'ArrowDown' ? 1 : -1);
      } else if (open && key === 'Enter') {
        QW.closeList(control, true);
      } else if (open && key === 'Escape') {
        QW.closeList(control, false);
      } else {
        if (open && key === 'Tab')
          QW.closeList(control, true);
        return;
      }
      // The keys the box takes are not the form's: Enter and Escape in an
      // open list only close it.
      event.preventDefault();
      event.stopPropagation();
    },
    // Typing at the end of the field completes it from the first item it
    // begins with, ignoring case: the item as it is, the part not typed
    // selected. Deleting completes nothing.
    complete: function (control, event) {
      if (!control.autoComplete || !event.inputType || event.inputType.indexOf('insert') !== 0)
        return;
      var input = control.input;
      var typed = input.value;
      if (typed === '' || !control.typingAtEnd)
        return;
      var lower = typed.toLocaleLowerCase();
      for (var i = 0; i < control.items.length; ++i) {
        var item = control.items[i];
        if (item.length >= typed.length && item.substring(0, typed.length).toLocaleLowerCase() === lower) {
          input.value = item;
          input.setSelectionRange(typed.length, item.length, 'backward');
          if (!control.list.hidden)
            QW.highlight(control, i);
          return;
        }
      }
    },
    makeCombo: function (control) {
      var root = control.root;
      root.className = 'qw-control qw-combo';
      var input = document.createElement('input');
      input.type = 'text';
      input.className = 'qw-combo-field';
      input.autocomplete = 'off';
      input.spellcheck = false;
      input.setAttribute('role', 'combobox');
      input.setAttribute('aria-autocomplete', 'inline');
      input.setAttribute('aria-expanded', 'false');
      var drop = document.createElement('span');
      drop.className = 'qw-combo-drop';
      drop.setAttribute('aria-hidden', 'true');
      var list = document.createElement('div');
      list.className = 'qw-combo-list';
      list.setAttribute('role', 'listbox');
      list.id = root.id + '-list';
      list.hidden = true;
      input.setAttribute('aria-controls', list.id);
      root.appendChild(input);
      root.appendChild(drop);
      root.appendChild(list);
      control.input = input;
      control.list = list;
      control.items = [];
      control.highlighted = -1;
      control.autoComplete = true;
      input.addEventListener('keydown', function (event) { QW.comboKeys(control, event); });
      // Whether what is typed goes to the end of the field: what follows the
      // selection, before the typing, is what stays after it.
      input.addEventListener('beforeinput', function () {
        control.typingAtEnd = input.selectionEnd === input.value.length;
      });
      input.addEventListener('input', function (event) {
        QW.complete(control, event);
        QW.nameCombo(control);
      });
      input.addEventListener('blur', function () { QW.closeList(control, true); });
      drop.addEventListener('mousedown', function (event) {
        event.preventDefault();
        input.focus();
        if (list.hidden) {
          QW.openList(control);
        } else {
          QW.closeList(control, true);
        }
      });
      list.addEventListener('mousedown', function (event) {
        event.preventDefault();
        var option = event.target.closest('[role=option]');
        if (option === null)
          return;
        QW.showItem(control, Array.prototype.indexOf.call(list.children, option));
        QW.closeList(control, true);
      });
    },

    // A single-line field keeps no line break: a pasted text is taken up
    // to its first, as the system's own edit fields take it.
    firstLineOnPaste: function (input) {
      input.addEventListener('paste', function (event) {
        var text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
        var cut = text.search(/[\r\n]/);
        if (cut < 0)
          return;
        event.preventDefault();
        input.setRangeText(text.substring(0, cut), input.selectionStart, input.selectionEnd, 'end');
        input.dispatchEvent(new Event('input', {bubbles: true}));
      });
    },
  },

  qw_dom_make__deps: ['$QW'],
  qw_dom_make: function (kind) {
    var id = QW.controls.length;
    var control = {kind: kind, root: null, input: null};
    QW.controls.push(control);
    var root;
    if (kind === 0) {
      root = document.createElement('div');
      root.className = 'qw-form';
      root.hidden = true;
      // A child beyond the client area is cut off, never scrolled into view.
      root.addEventListener('scroll', function () {
        root.scrollTop = 0;
        root.scrollLeft = 0;
      });
      root.addEventListener('keydown', function (event) {
        // Tab goes round the form's controls, as in a window of the desktop,
        // rather than on to the browser's own.
        if (event.key === 'Tab' && !event.altKey && !event.ctrlKey && !event.metaKey) {
          var stops = Array.prototype.filter.call(root.querySelectorAll('input, button'), function (element) {
            return !element.disabled && element.offsetParent !== null;
          });
          var at = stops.indexOf(document.activeElement);
          if (stops.length > 0 && at === (event.shiftKey ? 0 : stops.length - 1)) {
            event.preventDefault();
            var next = stops[event.shiftKey ? stops.length - 1 : 0];
            next.focus({preventScroll: true});
            if (next.select)
              next.select();
          }
          return;
        }
        // Enter and Escape are the form's dialog keys, unless the focused
        // control takes them: a button takes Enter itself.
        var enter = event.key === 'Enter';
        if (!enter && event.key !== 'Escape' || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey)
          return;
        if (event.target.tagName === 'BUTTON' || event.isComposing)
          return;
        QW.send(id, enter ? 2 : 3);
      });
    } else if (kind === 1) {
      root = document.createElement('label');
      root.className = 'qw-control qw-label';
    } else if (kind === 2) {
      root = document.createElement('input');
      root.type = 'text';
      root.className = 'qw-control qw-edit';
      root.autocomplete = 'off';
      root.spellcheck = false;
      QW.firstLineOnPaste(root);
    } else if (kind === 3) {
      root = document.createElement('button');
      root.type = 'button';
      root.className = 'qw-control qw-button';
      root.addEventListener('click', function () { QW.send(id, 1); });
    } else {
      root = document.createElement('div');
    }
    root.id = 'qw' + id;
    control.root = root;
    if (kind === 4) {
      QW.makeCombo(control);
      QW.firstLineOnPaste(control.input);
    }
    if (kind === 2)
      control.input = root;
    if (control.input) {
      // A phone's full keyboard: a number may hold a sign, an exponent and
      // spaces, which its decimal keypad lacks, and the unit is a word.
      control.input.inputMode = 'text';
    }
    return id;
  },

  qw_dom_destroy__deps: ['$QW'],
  qw_dom_destroy: function (id) {
    var control = QW.controls[id];
    if (control && control.root.parentNode)
      control.root.parentNode.removeChild(control.root);
    QW.controls[id] = null;
  },

  qw_dom_set_bounds__deps: ['$QW'],
  qw_dom_set_bounds: function (id, left, top, width, height) {
    var style = QW.controls[id].root.style;
    style.left = left + 'px';
    style.top = top + 'px';
    style.width = width + 'px';
    style.height = height + 'px';
  },

  qw_dom_set_parent__deps: ['$QW'],
  qw_dom_set_parent: function (id, parent) {
    var root = QW.controls[id].root;
    if (parent === 0) {
      if (root.parentNode)
        root.parentNode.removeChild(root);
    } else {
      QW.controls[parent].root.appendChild(root);
    }
  },

  qw_dom_announce__deps: ['$QW'],
  qw_dom_announce: function (id, pointer, length) {
    QW.announce(QW.controls[id], QW.read16(pointer, length));
  },

  qw_dom_set_text__deps: ['$QW'],
  qw_dom_set_text: function (id, pointer, length) {
    var control = QW.controls[id];
    var text = QW.read16(pointer, length);
    if (control.kind === 0) {
      control.title = text;
    } else if (control.input) {
      control.input.value = text;
      // A new text shows from its first character.
      control.input.setSelectionRange(0, 0);
      control.input.scrollLeft = 0;
      if (control.kind === 4)
        QW.nameCombo(control);
    } else {
      control.root.textContent = text;
    }
  },

  qw_dom_text__deps: ['$QW'],
  qw_dom_text: function (id, lengthOut) {
    var control = QW.controls[id];
    var text;
    if (control.kind === 0) {
      text = control.title || '';
    } else if (control.input) {
      text = control.input.value;
    } else {
      text = control.root.textContent;
    }
    return QW.write16(text, lengthOut);
  },

  qw_dom_set_font__deps: ['$QW'],
  qw_dom_set_font: function (id, family, size, bold, italic, underline, strikeOut, color) {
    var style = QW.controls[id].root.style;
    style.fontFamily = QW.readAscii(family);
    style.fontSize = size + 'px';
    style.fontWeight = bold ? 'bold' : 'normal';
    style.fontStyle = italic ? 'italic' : 'normal';
    var lines = [];
    if (underline)
      lines.push('underline');
    if (strikeOut)
      lines.push('line-through');
    style.textDecoration = lines.length > 0 ? lines.join(' ') : 'none';
    style.color = QW.readAscii(color);
  },

  // Back to the parent's font: the element inherits it.
  qw_dom_follow_parent_font__deps: ['$QW'],
  qw_dom_follow_parent_font: function (id) {
    var style = QW.controls[id].root.style;
    style.fontFamily = style.fontSize = style.fontWeight = style.fontStyle = style.textDecoration = style.color = '';
  },

  qw_dom_set_color__deps: ['$QW'],
  qw_dom_set_color: function (id, color) {
    QW.controls[id].root.style.backgroundColor = QW.readAscii(color);
  },

  qw_dom_set_visible__deps: ['$QW'],
  qw_dom_set_visible: function (id, visible) {
    QW.controls[id].root.hidden = !visible;
  },

  // The focusable elements in the order Tab walks them: the page's order.
  qw_dom_tab_order__deps: ['$QW'],
  qw_dom_tab_order: function (parent, ids, count) {
    var root = QW.controls[parent].root;
    for (var i = 0; i < count; ++i) {
      var child = QW.controls[HEAP32[(ids >> 2) + i]].root;
      if (child.parentNode === root)
        root.appendChild(child);
    }
  },

  qw_dom_label_for__deps: ['$QW'],
  qw_dom_label_for: function (label, control) {
    var element = QW.controls[label].root;
    if (control === 0) {
      element.removeAttribute('for');
      return;
    }
    var target = QW.focusable(QW.controls[control]);
    element.htmlFor = target.id || (target.id = QW.controls[control].root.id + '-field');
  },

  qw_dom_focus__deps: ['$QW'],
  qw_dom_focus: function (id) {
    var control = QW.controls[id];
    var target = QW.focusable(control);
    if (control.root.hidden || target.disabled || control.kind === 1 || control.kind === 0)
      return 0;
    // The form does not scroll to show it: a control beyond the client
    // area stays cut off, as on the desktop.
    target.focus({preventScroll: true});
    if (control.input)
      control.input.select();
    return document.activeElement === target ? 1 : 0;
  },

  qw_dom_show_form__deps: ['$QW'],
  qw_dom_show_form: function (id, main) {
    var control = QW.controls[id];
    // The main form is the page's content, where the page puts it; another
    // stands where its definition places it, as on the desktop's screen.
    if (main)
      control.root.classList.add('qw-main');
    if (!control.root.parentNode) {
      var place = document.getElementById('qw-screen') || document.body;
      place.appendChild(control.root);
    }
    control.root.hidden = false;
  },

  qw_dom_set_resizable__deps: ['$QW'],
  qw_dom_set_resizable: function (id, resizable) {
    var style = QW.controls[id].root.style;
    style.resize = resizable ? 'both' : 'none';
    style.overflow = resizable ? 'hidden' : '';
  },

  qw_dom_close_form__deps: ['$QW'],
  qw_dom_close_form: function (id) {
    QW.controls[id].root.hidden = true;
  },

  qw_dom_set_document_title: function (pointer, length) {
    document.title = QW.read16(pointer, length);
  },
  qw_dom_set_document_title__deps: ['$QW'],

  qw_dom_combo_add__deps: ['$QW'],
  qw_dom_combo_add: function (id, pointer, length) {
    var control = QW.controls[id];
    var text = QW.read16(pointer, length);
    control.items.push(text);
    var option = document.createElement('div');
    option.className = 'qw-combo-item';
    option.setAttribute('role', 'option');
    option.setAttribute('aria-selected', 'false');
    option.id = control.root.id + '-item' + control.list.children.length;
    option.textContent = text;
    control.list.appendChild(option);
  },

  qw_dom_combo_clear__deps: ['$QW'],
  qw_dom_combo_clear: function (id) {
    var control = QW.controls[id];
    control.items = [];
    control.list.textContent = '';
    QW.closeList(control, true);
  },

  qw_dom_combo_set_editable__deps: ['$QW'],
  qw_dom_combo_set_editable: function (id, editable) {
    var input = QW.controls[id].input;
    input.readOnly = !editable;
  },

  qw_dom_combo_set_auto_complete__deps: ['$QW'],
  qw_dom_combo_set_auto_complete: function (id, on) {
    QW.controls[id].autoComplete = !!on;
  },

  // The decimal separator of the browser's first language, as a UTF-16
  // code unit; 0 when the language's separator is no one unit.
  qw_dom_decimal_separator: function () {
    var languages = navigator.languages && navigator.languages.length > 0 ? navigator.languages : undefined;
    var separator = '.';
    try {
      var parts = new Intl.NumberFormat(languages).formatToParts(1.5);
      for (var i = 0; i < parts.length; ++i)
        if (parts[i].type === 'decimal')
          separator = parts[i].value;
    } catch (e) {
      separator = '.';
    }
    return separator.length === 1 ? separator.charCodeAt(0) : 0;
  },

  qw_dom_watch_language__deps: ['$QW'],
  qw_dom_watch_language: function () {
    if (QW.watchingLanguage)
      return;
    QW.watchingLanguage = true;
    window.addEventListener('languagechange', function () { Module['_qw_web_language_changed'](); });
  },

  qw_dom_startup_failure__deps: ['$QW'],
  qw_dom_startup_failure: function (pointer, length) {
    var place = document.getElementById('qw-screen') || document.body;
    var message = document.createElement('p');
    message.setAttribute('role', 'alert');
    message.className = 'qw-failure';
    message.textContent = QW.read16(pointer, length);
    place.appendChild(message);
  },
});
