// Files from the computer (the open button, or dropped on the page), offered
// to the program for its check of their names before they join the folder.

var PageFiles = (function () {
  'use strict';

  const folder = PageCore.folder;
  const Input = PageCore.Input;
  const opener = PageCore.opener;
  const chooser = PageCore.chooser;
  const stats = PageCore.stats;
  const say = PageCore.say;
  const push = PageCore.push;
  const folderEntries = PageStorage.folderEntries;
  const showFiles = PageStorage.showFiles;

  const imports = [];      // files from the computer waiting for the program's check

  // Files from the computer join the folder once the program has checked
  // their names (the check is its own: WebMachineHost.cpp).
  async function offer(files) {
    for (const file of files) {
      if (stats.ended) {
        say('PACEWARD has ended: reload the page to open ' + file.name + '.');
        return;
      }
      if (file.name.length > 100) {
        say('Not opened: the name is too long for a DOS file name.');
        continue;
      }
      let bytes;
      try {
        bytes = new Uint8Array(await file.arrayBuffer());
      } catch (error) {
        say('Not opened: ' + file.name + ' cannot be read (' + (error.message || error) + ').');
        continue;
      }
      imports.push({ name: file.name, bytes });
      push(Input.Import);
    }
  }

  function importName(buffer, size) {
    if (imports.length === 0) return 0;
    stringToUTF8(imports[0].name, buffer, size);
    return 1;
  }

  function finishImport(refusal) {
    const item = imports.shift();
    if (!item) return;
    if (refusal) {
      say('Not opened: ' + refusal + '.');
      return;
    }
    try {
      FS.writeFile(folder + '/' + item.name, item.bytes);
    } catch (error) {
      say('Not opened: ' + item.name + ' could not be written into the folder (' + (error.message || error) + ').');
      return;
    }
    showFiles(folderEntries());
    say(item.name + ' is now in the folder: type Y in the menu and its year to load it.');
  }

  // --- The controls beside the canvas ---

  opener.addEventListener('click', () => { opener.blur(); chooser.click(); });
  chooser.addEventListener('change', () => {
    offer(Array.from(chooser.files));
    chooser.value = '';
  });
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    if (event.dataTransfer && event.dataTransfer.files.length) offer(Array.from(event.dataTransfer.files));
  });

  return {
    importName,
    finishImport,
  };
})();
