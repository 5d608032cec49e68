// The page's glue between the browser and the program compiled to WebAssembly, appended to the
// module's loader (pavik-web.js) when it is linked, so that a visit loads one script. The
// module lays its windows out and asks this file to make their elements; this file hands
// the browser's events to the module's handlers and does what a window system does around
// them: activation and raising of windows, the tab cycle, arrow keys between buttons, Enter
// and Space on a button, menu mnemonics, and the modal error box. Every call into the module
// goes through one guard, so that no failure of a handler is lost.
(function () {
  "use strict";

  const desk = document.getElementById("desk");
  const announcer = document.getElementById("announce");
  const errorBox = document.getElementById("error-box");
  const errorText = document.getElementById("error-text");

  // The kinds and flags of the layout tables, numbered as forms/layout.h numbers them.
  const Kind = { panel: 0, bevel: 1, label: 2, image: 3, edit: 4, button: 5, glyphButton: 6 };
  const Flag = { bold: 1, underline: 2, centred: 4, disabled: 8, autoSize: 16 };

  const forms = [];   // by the module's form number: { element, client, controls, menu, ... }
  let program = null; // the module, once its start-up has run
  let ended = false;
  let topmost = 1;
  const pendingErrors = [];
  let focusBeforeError = null;

  // ---- The one guard -----------------------------------------------------------------------

  function Guarded(call) {
    if (ended || program === null) return;
    try {
      call(program);
    } catch (error) {
      // The module's own guard shows the errors of its handlers; what arrives here failed
      // outside them (a trap of the module, a fault of this file).
      ShowError(String((error && error.message) || error) + ".");
    }
  }

  function ShowError(message) {
    if (errorBox.open) {
      pendingErrors.push(message);
      return;
    }
    focusBeforeError = document.activeElement;
    errorText.textContent = message;
    errorBox.showModal();
    document.getElementById("error-ok").focus();
  }

  errorBox.addEventListener("close", () => {
    if (pendingErrors.length > 0) {
      const next = pendingErrors.shift();
      setTimeout(() => ShowError(next), 0);
      return;
    }
    if (focusBeforeError && document.contains(focusBeforeError)) focusBeforeError.focus();
    focusBeforeError = null;
  });
  document.getElementById("error-ok").addEventListener("click", () => errorBox.close());

  // ---- Captions with a mnemonic ("&Esci") --------------------------------------------------

  function Mnemonic(caption) {
    const at = caption.indexOf("&");
    return at >= 0 && at + 1 < caption.length ? caption[at + 1].toLowerCase() : "";
  }

  function PutCaption(element, caption) {
    element.textContent = "";
    const at = caption.indexOf("&");
    if (at < 0 || at + 1 >= caption.length) {
      element.textContent = caption;
      return;
    }
    element.append(caption.slice(0, at));
    const letter = document.createElement("u");
    letter.textContent = caption[at + 1];
    element.append(letter, caption.slice(at + 2));
  }

  // ---- Windows -----------------------------------------------------------------------------

  function Activate(form) {
    for (const other of forms) if (other) other.element.classList.toggle("active", other === form);
    form.element.style.zIndex = String(++topmost);
  }

  function MakeDraggable(form, handle) {
    handle.addEventListener("pointerdown", (event) => {
      if (event.button !== 0 || event.target.closest("button")) return;
      const startX = event.clientX - form.element.offsetLeft;
      const startY = event.clientY - form.element.offsetTop;
      handle.setPointerCapture(event.pointerId);
      const move = (e) => {
        form.element.style.left = Math.max(0, e.clientX - startX) + "px";
        form.element.style.top = Math.max(0, e.clientY - startY) + "px";
      };
      const stop = () => {
        handle.removeEventListener("pointermove", move);
        handle.removeEventListener("pointerup", stop);
      };
      handle.addEventListener("pointermove", move);
      handle.addEventListener("pointerup", stop);
    });
  }

  function TabStops(form, parent) {
    return form.controls
      .filter((c) => c && c.tabOrder >= 0 && !c.element.disabled &&
                     (parent === undefined || c.parent === parent))
      .sort((a, b) => a.tabOrder - b.tabOrder);
  }

  function MoveFocus(form, from, step, parent) {
    const stops = TabStops(form, parent);
    if (stops.length === 0) return;
    const at = stops.indexOf(from);
    const next = stops[(at + step + stops.length) % stops.length];
    FocusControl(next);
  }

  function FocusControl(control) {
    control.element.focus();
    if (control.kind === Kind.edit) control.element.select();
  }

  const page = {
    // A window: its caption bar, its menu bar when it has one, and its client area of the
    // designed size in CSS pixels. It stays hidden until it is shown.
    CreateForm(number, name, caption, left, top, clientWidth, clientHeight, canClose) {
      const element = document.createElement("section");
      element.className = "form";
      element.id = name;
      element.hidden = true;
      element.setAttribute("role", "dialog");
      element.setAttribute("aria-modal", "false");
      element.style.left = left + "px";
      element.style.top = top + "px";
      const bar = document.createElement("div");
      bar.className = "caption";
      bar.id = name + "-caption";
      const title = document.createElement("span");
      title.textContent = caption;
      bar.append(title);
      element.setAttribute("aria-labelledby", bar.id);
      const client = document.createElement("div");
      client.className = "client";
      client.style.width = clientWidth + "px";
      client.style.height = clientHeight + "px";
      element.append(bar, client);
      const form = { number, element, client, bar, controls: [], menu: [], menuBar: null };
      if (canClose) {
        const close = document.createElement("button");
        close.type = "button";
        close.className = "close";
        close.tabIndex = -1;
        close.setAttribute("aria-label", "Chiudi");
        close.textContent = "\u00D7";
        close.addEventListener("click", () => Guarded((m) => m._PavikClose(number)));
        bar.append(close);
      }
      MakeDraggable(form, bar);
      element.addEventListener("pointerdown", () => Activate(form), true);
      element.addEventListener("focusin", (event) => {
        Activate(form);
        const control = form.controls.find((c) => c && c.element === event.target);
        if (control) form.lastFocus = control;
      });
      element.addEventListener("keydown", (event) => DialogKey(form, event));
      forms[number] = form;
      desk.append(element);
    },

    CreateControl(number, index, name, kind, parent, left, top, width, height, text, flags,
                  tabOrder) {
      const form = forms[number];
      let element;
      switch (kind) {
        case Kind.edit:
          element = document.createElement("input");
          element.type = "text";
          element.value = text;
          element.spellcheck = false;
          element.autocomplete = "off";
          element.setAttribute("autocapitalize", "off");
          element.setAttribute("inputmode", "decimal");
          break;
        case Kind.button:
        case Kind.glyphButton:
          element = document.createElement("button");
          element.type = "button";
          if (kind === Kind.glyphButton) {
            const glyph = document.createElement("img");
            glyph.src = "ok-glyph.svg";
            glyph.alt = "";
            glyph.className = "glyph";
            element.append(glyph);
          }
          element.append(text);
          break;
        case Kind.image:
          element = document.createElement("img");
          element.src = "icons/pavik-32.png";
          element.alt = "";
          break;
        default:
          element = document.createElement("div");
          element.textContent = text;
      }
      element.id = form.element.id + "-" + name;
      element.classList.add(["panel", "bevel", "label", "image", "edit", "button", "button"][kind]);
      element.style.left = left + "px";
      element.style.top = top + "px";
      if (!(flags & Flag.autoSize)) element.style.width = width + "px";
      element.style.height = height + "px";
      if (flags & Flag.bold) element.classList.add("bold");
      if (flags & Flag.underline) element.classList.add("underline");
      if (flags & Flag.centred) element.classList.add("centred");
      if (flags & Flag.disabled) element.disabled = true;
      const control = { index, name, kind, parent, element, tabOrder, flags };
      control.top = top;
      control.left = left;
      control.width = width;
      form.controls[index] = control;
      (parent >= 0 ? form.controls[parent].element : form.client).append(element);

      if (kind === Kind.button || kind === Kind.glyphButton) {
        element.tabIndex = tabOrder >= 0 ? 0 : -1;
        element.addEventListener("mousedown", () => element.focus());
        // A button that has the focus is drawn and acts as the window's default one.
        element.addEventListener("focus", () => {
          for (const other of form.controls)
            if (other) other.element.classList.toggle("default", other === control);
        });
        element.addEventListener("click", () => Guarded((m) => m._PavikClick(number, index)));
      } else if (kind === Kind.edit) {
        element.tabIndex = tabOrder >= 0 ? 0 : -1;
        element.addEventListener("keydown", (event) => {
          if (event.key === "Tab" || event.isComposing) return;
          const key = KeyCode(event);
          if (key === 13) event.preventDefault();
          Guarded((m) => m._PavikKeyDown(number, index, key, event.shiftKey, event.ctrlKey,
                                         event.altKey));
        });
      }
      // A field is named by the label just above it in the same parent: the amount field by
      // "Importo da convertire:", the result by its unit.
      if (kind === Kind.edit) {
        const label = form.controls
          .filter((c) => c && c.kind === Kind.label && c.parent === parent && c.top < top &&
                         c.left < left + width && c.left + c.width > left)
          .sort((a, b) => b.top - a.top)[0];
        if (label) element.setAttribute("aria-labelledby", label.element.id);
      }
    },

    // The menu: entries of the menu bar, and the entries of a drop-down after the one that
    // opens it.
    CreateMenuItem(number, index, name, caption, popup, opens) {
      const form = forms[number];
      if (form.menuBar === null) {
        form.menuBar = document.createElement("div");
        form.menuBar.className = "menubar";
        form.menuBar.setAttribute("role", "menubar");
        form.bar.after(form.menuBar);
      }
      const item = document.createElement("div");
      item.id = form.element.id + "-" + name;
      item.className = "menuitem";
      item.setAttribute("role", "menuitem");
      item.tabIndex = -1;
      PutCaption(item, caption);
      item.setAttribute("aria-label", caption.replace("&", ""));
      const entry = { index, name, caption, popup, opens, element: item, list: null };
      const mnemonic = Mnemonic(caption);
      if (popup < 0 && mnemonic) item.setAttribute("aria-keyshortcuts", "Alt+" + mnemonic.toUpperCase());
      if (popup < 0) {
        form.menuBar.append(item);
      } else {
        form.menu[popup].list.append(item);
      }
      if (opens) {
        item.setAttribute("aria-haspopup", "menu");
        item.setAttribute("aria-expanded", "false");
        entry.list = document.createElement("div");
        entry.list.className = "menu";
        entry.list.setAttribute("role", "menu");
        entry.list.setAttribute("aria-label", caption.replace("&", ""));
        entry.list.hidden = true;
        item.after(entry.list);
        item.addEventListener("click", () => (entry.list.hidden ? OpenMenu(form, entry) : CloseMenus(form)));
      } else {
        item.addEventListener("click", () => ChooseMenuItem(form, entry));
      }
      form.menu[index] = entry;
    },

    SetText(number, index, text) {
      const control = forms[number].controls[index];
      if (control.kind === Kind.edit) {
        if (control.element.value === text) return;
        control.element.value = text;
      } else if (control.element.textContent !== text) {
        control.element.textContent = text;
      }
    },

    Text(number, index) {
      const control = forms[number].controls[index];
      return control.kind === Kind.edit ? control.element.value : control.element.textContent;
    },

    FormActive(number) {
      const form = forms[number];
      return !form.element.hidden && form.element.classList.contains("active");
    },

    // Raised and active, the focus back on the control that last had it.
    ActivateForm(number) {
      const form = forms[number];
      if (form.element.hidden) return;
      Activate(form);
      const control = form.lastFocus || TabStops(form)[0];
      if (control) control.element.focus();
    },

    // Said by a screen reader: the live region's text, written anew even when it is the same.
    Announce(text) {
      announcer.textContent = "";
      setTimeout(() => { announcer.textContent = text; }, 50);
    },

    SetFocus(number, index) {
      FocusControl(forms[number].controls[index]);
    },

    ShowForm(number, focusIndex) {
      const form = forms[number];
      form.element.hidden = false;
      Activate(form);
      if (focusIndex >= 0) FocusControl(form.controls[focusIndex]);
    },

    HideForm(number) {
      const form = forms[number];
      form.element.hidden = true;
      form.element.classList.remove("active");
    },

    ShowError,

    // "&Esci": the program is over. The windows go and the page says so; nothing more runs.
    EndSession() {
      ended = true;
      CloseAllMenus();
      desk.inert = true;
      desk.hidden = true;
      document.getElementById("ended").hidden = false;
      window.close();  // an installed app's window, where the browser allows it
    },
  };

  // The key codes of the window system for the keys the handlers look at.
  function KeyCode(event) {
    switch (event.key) {
      case "Enter": return 13;
      case "Escape": return 27;
      case " ": return 32;
      case "ArrowLeft": return 37;
      case "ArrowUp": return 38;
      case "ArrowRight": return 39;
      case "ArrowDown": return 40;
      default:
        return event.key.length === 1 ? event.key.toUpperCase().charCodeAt(0) : 0;
    }
  }

  // ---- Menus -------------------------------------------------------------------------------

  function OpenMenu(form, entry) {
    CloseMenus(form);
    form.menuFocusBefore = form.menuFocusBefore || document.activeElement;
    entry.list.hidden = false;
    entry.element.setAttribute("aria-expanded", "true");
    form.openMenu = entry;
    const first = entry.list.querySelector("[role=menuitem]");
    if (first) first.focus();
  }

  function CloseMenus(form) {
    for (const entry of form.menu)
      if (entry && entry.list) {
        entry.list.hidden = true;
        entry.element.setAttribute("aria-expanded", "false");
      }
    form.openMenu = null;
  }

  function CloseAllMenus() {
    for (const form of forms) if (form) CloseMenus(form);
  }

  function ChooseMenuItem(form, entry) {
    const before = form.menuFocusBefore;
    CloseMenus(form);
    form.menuFocusBefore = null;
    if (before && document.contains(before)) before.focus();
    Guarded((m) => m._PavikMenu(form.number, entry.index));
  }

  function MenuKey(form, event) {
    const open = form.openMenu;
    const items = form.menu.filter((e) => e && e.popup === open.index);
    const at = items.findIndex((e) => e.element === document.activeElement);
    if (event.key === "Escape") {
      const before = form.menuFocusBefore;
      CloseMenus(form);
      form.menuFocusBefore = null;
      if (before) before.focus();
    } else if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      const step = event.key === "ArrowDown" ? 1 : -1;
      items[(at + step + items.length) % items.length].element.focus();
    } else if (event.key === "Enter" || event.key === " ") {
      if (at >= 0) ChooseMenuItem(form, items[at]);
    } else {
      const chosen = items.find((e) => Mnemonic(e.caption) === event.key.toLowerCase());
      if (chosen) ChooseMenuItem(form, chosen);
    }
    event.preventDefault();
    event.stopPropagation();
  }

  // ---- The window system's keys ------------------------------------------------------------

  function DialogKey(form, event) {
    if (ended) return;
    if (form.openMenu) {
      MenuKey(form, event);
      return;
    }
    const target = form.controls.find((c) => c && c.element === event.target);
    // Alt and a menu bar entry's letter: its command, or its drop-down.
    if (event.altKey && !event.ctrlKey && event.key.length === 1) {
      const entry = form.menu.find((e) => e && e.popup < 0 && Mnemonic(e.caption) === event.key.toLowerCase());
      if (entry) {
        event.preventDefault();
        if (entry.opens) {
          form.menuFocusBefore = document.activeElement;
          OpenMenu(form, entry);
        } else {
          ChooseMenuItem(form, entry);
        }
        return;
      }
    }
    if (event.key === "Tab") {
      event.preventDefault();
      MoveFocus(form, target, event.shiftKey ? -1 : 1);
      return;
    }
    if (event.key === "Escape") {
      event.preventDefault();
      return;
    }
    if (!target || (target.kind !== Kind.button && target.kind !== Kind.glyphButton)) return;
    if (event.key === "Enter") {
      event.preventDefault();
      if (!event.shiftKey && !event.ctrlKey && !event.altKey && !event.repeat) target.element.click();
    } else if (["ArrowRight", "ArrowDown", "ArrowLeft", "ArrowUp"].includes(event.key)) {
      event.preventDefault();
      const step = event.key === "ArrowRight" || event.key === "ArrowDown" ? 1 : -1;
      MoveFocus(form, target, step, target.parent);
    }
  }

  document.addEventListener("pointerdown", (event) => {
    for (const form of forms)
      if (form && form.openMenu && !form.menuBar.contains(event.target)) CloseMenus(form);
  });

  // ---- Start -------------------------------------------------------------------------------

  globalThis.pavikPage = page;
  const locale = new URLSearchParams(location.search).get("locale");
  PavikModule({ arguments: locale === null ? [] : ["--locale", locale] })
    .then((module) => {
      program = module;
      performance.mark("pavik-ready");
      window.addEventListener("languagechange", () => Guarded((m) => m._PavikSettingsChanged()));
      // Registered once the page converts, so that filling the worker's cache does not compete
      // with the first visit's own loads.
      if ("serviceWorker" in navigator) navigator.serviceWorker.register("sw.js").catch(() => {});
    })
    .catch((error) => ShowError(String((error && error.message) || error) + "."));
})();
