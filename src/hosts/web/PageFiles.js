// Files from the computer (the open button, or dropped on the page), offered
// to the program: a year file joins the folder once the program has checked
// its name; an export or an activity file is imported into the folder's year
// files by the program's own import. "Download all" gives every file of the
// folder and the CSV export of its runs in one zip.

Page.Files = (function () {
  'use strict';

  const summaryText = document.getElementById('summary-text');
  const summaryClose = document.getElementById('summary-close');
  const summaryCombine = document.getElementById('summary-combine');

  const imports = [];      // files from the computer waiting for the program's check

  // Files from the computer join the folder once the program has checked
  // their names (the check is its own: WebMachineHost.cpp).
  async function offer(files) {
    for (const file of files) {
      if (Page.Core.stats.ended) {
        Page.Core.say('PACEWARD has ended: reload the page to open ' + file.name + '.');
        return;
      }
      if (file.name.length > 100) {
        Page.Core.say('Not opened: the name is too long for a DOS file name.');
        continue;
      }
      // A year file joins the folder as it is: its bytes are read now. Any
      // other file stays in the browser and the import reads it a part at a
      // time, so an export of gigabytes is never copied whole.
      if (!/.\.dat$/i.test(file.name)) {
        imports.push({ name: file.name, file });
        Page.Core.push(Page.InputKind.Import);
        continue;
      }
      let bytes;
      try {
        bytes = new Uint8Array(await file.arrayBuffer());
      } catch (error) {
        Page.Core.say('Not opened: ' + file.name + ' cannot be read (' + (error.message || error) + ').');
        continue;
      }
      imports.push({ name: file.name, bytes });
      Page.Core.push(Page.InputKind.Import);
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
      Page.Core.say('Not opened: ' + refusal + '.');
      return;
    }
    try {
      FS.writeFile(Page.Core.folder + '/' + item.name, item.bytes);
    } catch (error) {
      Page.Core.say('Not opened: ' + item.name + ' could not be written into the folder (' + (error.message || error) + ').');
      return;
    }
    Page.Storage.showFiles(Page.Storage.folderEntries());
    Page.Core.say(item.name + ' is now in the folder: type Y in the menu and its year to load it.');
  }

  // For the import: the file's size and its bytes by their place, and the
  // unit the runner chose for a Garmin export's distances (0 none yet, 1 km,
  // 2 miles).
  // The folder's size before the import, to tell whether it added anything.
  let sizeBefore = 0;
  const folderSize = () => Page.Storage.folderEntries().reduce((sum, entry) => sum + entry.size, 0);
  function importSize() {
    sizeBefore = folderSize();
    return imports[0].file.size;
  }
  async function importRead(offset, length, buffer) {
    try {
      const part = new Uint8Array(await imports[0].file.slice(offset, offset + length).arrayBuffer());
      if (part.length !== length) return 0;
      // After the wait: the program's memory may have grown meanwhile.
      HEAPU8.set(part, buffer);
      return 1;
    } catch (error) {
      return 0;
    }
  }
  const importUnits = () => ({ km: 1, mi: 2 })[Page.Core.units.value] || 0;
  // 1 for a file the runner asked to import again with each day's training
  // runs on one line.
  const importCombineDays = () => (imports[0].combineDays ? 1 : 0);
  // The file whose year was refused for its size, while the summary offers to combine.
  let toCombine = null;

  // The import's summary, as the command line prints it: the lines of each
  // year file, then the problems, each with its file and line.
  // unitNeededBy names what needed a unit not chosen yet ("a Garmin export"), from the
  // program's table of formats; empty otherwise.
  function finishExchange(status, report, messages, combiningWouldFit, unitNeededBy) {
    const item = imports.shift();
    if (!item) return;
    summaryText.textContent = report + messages;
    Page.Core.summary.hidden = summaryText.textContent === '';
    toCombine = combiningWouldFit ? item : null;
    summaryCombine.hidden = !toCombine;
    Page.Storage.showFiles(Page.Storage.folderEntries());
    const added = folderSize() !== sizeBefore;
    if (combiningWouldFit) {
      Page.Core.say('A year of ' + item.name + ' has more runs than a year file holds, so nothing went into it' +
        (added ? ' (the other years are imported)' : '') + '. Combine each day\'s training runs on one line? ' +
        'Choose "Combine days and import again" above; the summary says how many lines that makes.');
    } else if (unitNeededBy) {
      Page.Core.say('Not imported: ' + item.name + ' is ' + unitNeededBy + ', whose distances are in the unit of the account: ' +
        'choose km or mi beside "Garmin distances in", then open it again.');
    } else if (added) {
      Page.Core.say(item.name + (status === 0 ? ' is imported' : ' is imported in part (the summary says why)') +
        ' into the folder\'s year files: type Y in the menu and a year to load it.');
    } else {
      Page.Core.say(status === 0 ? item.name + ' adds no runs: the summary says why.'
        : 'Nothing imported from ' + item.name + ': the summary says why.');
    }
  }

  // The runs' CSV as the export makes it, handed over by pacewardExportCsv.
  let exported = null;
  function takeExport(csv, messages) { exported = { csv, messages }; }

  function stampText(date) {
    const two = (n) => String(n).padStart(2, '0');
    return date.getFullYear() + two(date.getMonth() + 1) + two(date.getDate()) + '-' +
      two(date.getHours()) + two(date.getMinutes()) + two(date.getSeconds());
  }

  // One zip rather than a download per file: browsers hold back a page's
  // second and later downloads until the runner allows them.
  function downloadEverything() {
    let entries;
    try {
      entries = Page.Storage.folderEntries();
    } catch (error) {
      Page.Core.say('The folder is not read yet.');
      return;
    }
    if (entries.length === 0) {
      Page.Core.say('The folder has no year files yet.');
      return;
    }
    const files = entries.map((entry) => ({
      name: entry.name, bytes: FS.readFile(Page.Core.folder + '/' + entry.name), date: new Date(entry.mtime),
    }));
    exported = null;
    Module._pacewardExportCsv();
    const now = new Date();
    if (exported) files.push({ name: 'PACEWARD-runs.csv', bytes: exported.csv, date: now });
    Page.Storage.saveBlob(Page.Zip.storedZip(files), 'PACEWARD-' + stampText(now) + '.zip');
    Page.Core.say(exported && exported.messages ? 'Downloaded; lines the export could not read: ' + exported.messages
      : 'Downloaded every year file of the folder and PACEWARD-runs.csv, the CSV of their runs, in one zip.');
  }

  Page.Core.units.addEventListener('change', () => Page.Core.units.blur());
  summaryClose.addEventListener('click', () => { Page.Core.summary.hidden = true; });
  summaryCombine.addEventListener('click', () => {
    summaryCombine.blur();
    summaryCombine.hidden = true;
    if (!toCombine || Page.Core.stats.ended) return;
    imports.push({ name: toCombine.name, file: toCombine.file, combineDays: true });
    toCombine = null;
    Page.Core.push(Page.InputKind.Import);
  });
  Page.Core.downloadAll.addEventListener('click', () => { Page.Core.downloadAll.blur(); downloadEverything(); });

  // --- The controls beside the canvas ---

  Page.Core.opener.addEventListener('click', () => { Page.Core.opener.blur(); Page.Core.chooser.click(); });
  Page.Core.chooser.addEventListener('change', () => {
    offer(Array.from(Page.Core.chooser.files));
    Page.Core.chooser.value = '';
  });
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    if (event.dataTransfer && event.dataTransfer.files.length) offer(Array.from(event.dataTransfer.files));
  });

  return {
    importName,
    finishImport,
    importSize,
    importRead,
    importUnits,
    importCombineDays,
    finishExchange,
    takeExport,
  };
})();
