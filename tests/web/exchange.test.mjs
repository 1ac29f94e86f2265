// The page's import and "Download all" in a real browser: a file dropped on
// the page goes through the same import as `paceward import` and leaves the
// same year files with the same summary; Download all gives them back with
// the CSV that `paceward export` writes.

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { deflateRawSync, gzipSync } from 'node:zlib';

import { nativeBinary, openPage, settled, sourceDir, startBrowser, viewport } from './harness.mjs';

// The browser's zone and the command line's: a run late on New Year's Eve
// in UTC is a run of the new year here.
const zone = 'Europe/Berlin';

let session;
before(async () => { session = await startBrowser(); });
after(async () => { await session.close(); });

// The command line's imports of the same files, one after another, in a
// folder of their own: what each printed, and the year files and export left.
function importNatively(files, args = []) {
  const folder = mkdtempSync(join(tmpdir(), 'paceward-import-'));
  try {
    const summaries = files.map(([name, bytes]) => {
      writeFileSync(join(folder, name), bytes);
      const run = spawnSync(nativeBinary, ['import', '--tz', zone, ...args, name], { cwd: folder });
      rmSync(join(folder, name));
      return { status: run.status, text: run.stdout.toString() + run.stderr.toString() };
    });
    const years = Object.fromEntries(readdirSync(folder).sort().map((name) => [name, readFileSync(join(folder, name))]));
    const exported = spawnSync(nativeBinary, ['export'], { cwd: folder }).stdout;
    return { summaries, years, exported };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

async function pageWithZone() {
  const context = await session.browser.newContext({ viewport, acceptDownloads: true, timezoneId: zone });
  return openPage(session, '', context);
}

// Drops a file on the page as a runner would; the message and the summary after it.
async function drop(page, name, bytes) {
  await page.evaluate(() => { document.getElementById('message').textContent = ''; });
  await page.evaluate(({ name, data }) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))], name));
    document.getElementById('stage').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true }));
  }, { name, data: Buffer.from(bytes).toString('base64') });
  await page.waitForFunction(() => document.getElementById('message').textContent !== '');
  await settled(page);
  return { message: await page.locator('#message').textContent(), summary: await page.locator('#summary-text').textContent() };
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
const crc32 = (bytes) => {
  let crc = 0xFFFFFFFF;
  for (const byte of bytes) crc = crcTable[(crc ^ byte) & 0xFF] ^ (crc >>> 8);
  return (crc ^ 0xFFFFFFFF) >>> 0;
};

// The entries of a zip of stored files, each checked against its CRC-32 and
// the central directory.
function unzipStored(zip) {
  const files = {};
  let at = 0;
  while (zip.readUInt32LE(at) === 0x04034B50) {
    assert.equal(zip.readUInt16LE(at + 8), 0, 'stored, not compressed');
    const size = zip.readUInt32LE(at + 18);
    const nameLength = zip.readUInt16LE(at + 26);
    const extraLength = zip.readUInt16LE(at + 28);
    const name = zip.toString('latin1', at + 30, at + 30 + nameLength);
    const data = zip.subarray(at + 30 + nameLength + extraLength, at + 30 + nameLength + extraLength + size);
    assert.equal(crc32(data), zip.readUInt32LE(at + 14), name);
    files[name] = Buffer.from(data);
    at += 30 + nameLength + extraLength + size;
  }
  const end = zip.length - 22;
  assert.equal(zip.readUInt32LE(end), 0x06054B50);
  assert.equal(zip.readUInt16LE(end + 10), Object.keys(files).length);
  assert.equal(zip.readUInt32LE(end + 16), at, 'the central directory follows the files');
  return files;
}

async function downloadAll(page) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.locator('#download-all').click()]);
  assert.match(download.suggestedFilename(), /^PACEWARD-\d{8}-\d{6}\.zip$/);
  return unzipStored(readFileSync(await download.path()));
}

const strava = Buffer.from(
  'Activity ID,Activity Date,Activity Name,Activity Type,Elapsed Time,Distance,Elapsed Time,Moving Time,' +
  'Distance,Workout Type\n' +
  '1,"Sep 12, 2018, 3:02:23 PM",Morning Run,Run,2400,10.01,2400.0,2380.0,10012.4,\n' +
  '2,"Sep 13, 2018, 5:00:00 PM",Evening Ride,Ride,3600,30.00,3600.0,3500.0,30000.0,\n' +
  '3,"Dec 31, 2018, 11:30:00 PM",New Year Race,Run,2000,10.00,2000.0,1990.0,10000.0,1.0\n', 'latin1');

// A zip of these entries, deflated or stored as each says, as an export's
// zip is written.
function zipOf(entries) {
  const parts = [];
  const central = [];
  let offset = 0;
  for (const { name, bytes, stored } of entries) {
    const data = stored ? bytes : deflateRawSync(bytes);
    const nameBytes = Buffer.from(name);
    const fields = (header) => {
      header.writeUInt16LE(20, 6);
      header.writeUInt16LE(stored ? 0 : 8, 8);
      header.writeUInt32LE(crc32(bytes), 14);
      header.writeUInt32LE(data.length, 18);
      header.writeUInt32LE(bytes.length, 22);
      header.writeUInt16LE(nameBytes.length, 26);
    };
    const local = Buffer.alloc(30);
    local.writeUInt32LE(0x04034B50, 0);
    fields(local);
    const entry = Buffer.alloc(46);
    entry.writeUInt32LE(0x02014B50, 0);
    fields(entry.subarray(2));
    entry.writeUInt32LE(offset, 42);
    parts.push(local, nameBytes, data);
    central.push(entry, nameBytes);
    offset += 30 + nameBytes.length + data.length;
  }
  const directory = Buffer.concat(central);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054B50, 0);
  end.writeUInt16LE(entries.length, 8);
  end.writeUInt16LE(entries.length, 10);
  end.writeUInt32LE(directory.length, 12);
  end.writeUInt32LE(offset, 16);
  return Buffer.concat([...parts, directory, end]);
}

describe('exports and activity files on the page', () => {
  test('an activities.csv dropped on the page lands in the folder, survives a reload, and Download all gives it back', async () => {
    const native = importNatively([['activities.csv', strava], ['activities.csv', strava]]);
    assert.deepEqual(Object.keys(native.years), ['18.DAT', '19.DAT']);
    const { page, context, problems } = await pageWithZone();
    try {
      const first = await drop(page, 'activities.csv', strava);
      assert.match(first.message, /activities\.csv is imported/);
      assert.equal(first.summary, native.summaries[0].text);
      assert.deepEqual(await page.evaluate(() => PacewardPage.folderNames()), ['18.DAT', '19.DAT']);
      // The same export again adds nothing, as on the command line.
      assert.equal((await drop(page, 'activities.csv', strava)).summary, native.summaries[1].text);

      await page.reload();
      await settled(page);
      assert.deepEqual(await page.evaluate(() => PacewardPage.folderNames()), ['18.DAT', '19.DAT']);
      const zipped = await downloadAll(page);
      assert.deepEqual(Object.keys(zipped), ['18.DAT', '19.DAT', 'PACEWARD-runs.csv']);
      assert.deepEqual(zipped['18.DAT'], native.years['18.DAT']);
      assert.deepEqual(zipped['19.DAT'], native.years['19.DAT']);
      assert.deepEqual(zipped['PACEWARD-runs.csv'], native.exported);

      // Once the program has ended, the files are still there to take.
      await page.keyboard.press(' ');
      await settled(page);
      await page.keyboard.type('E');
      await page.waitForFunction(() => PacewardPage.stats.ended);
      assert.deepEqual(await downloadAll(page), zipped);
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });

  test('a GPX, a TCX and a FIT file are read as the command line reads them', async () => {
    const gpx = Buffer.from(`<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="a watch" xmlns="http://www.topografix.com/GPX/1/1">
 <trk><name>Park laps</name><type>running</type><trkseg>
  <trkpt lat="52.5" lon="13.4"><time>2019-06-01T06:00:00Z</time></trkpt>
  <trkpt lat="52.51" lon="13.4"><time>2019-06-01T06:05:10Z</time></trkpt>
  <trkpt lat="52.52" lon="13.41"><time>2019-06-01T06:11:40Z</time></trkpt>
  <trkpt lat="52.53" lon="13.41"><![CDATA[]]><time>2019-06-01T06:16:55.5Z</time></trkpt>
 </trkseg></trk>
</gpx>
`);
    const tcx = Buffer.from(`<?xml version="1.0" encoding="ISO-8859-1"?>
<TrainingCenterDatabase xmlns="http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2">
 <Activities><Activity Sport="Running"><Id>2019-06-02T07:00:00+02:00</Id>
  <Lap StartTime="2019-06-02T05:00:00Z"><TotalTimeSeconds>1500</TotalTimeSeconds><DistanceMeters>5000</DistanceMeters></Lap>
  <Lap StartTime="2019-06-02T05:25:00Z"><TotalTimeSeconds>1512.4</TotalTimeSeconds><DistanceMeters>5000.0</DistanceMeters></Lap>
  <Notes>M\xfcggelsee &amp; back</Notes>
 </Activity></Activities>
</TrainingCenterDatabase>
`, 'latin1');
    const fit = readFileSync(join(sourceDir, 'tests/fuzz/corpus/fit_decoder/one-run'));
    const broken = Buffer.from('<gpx><trk><trkseg></trk></gpx>');
    const entities = Buffer.from('<?xml version="1.0"?>\n<!DOCTYPE gpx [<!ENTITY a "aaaaaaaaaa">' +
      '<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">]>\n<gpx><trk><name>&b;</name></trk></gpx>\n');
    const files = [['park.gpx', gpx], ['lake.tcx', tcx], ['watch.fit', fit]];
    const native = importNatively(files);
    assert.deepEqual(Object.keys(native.years), ['18.DAT', '19.DAT']);
    const { page, context, problems } = await pageWithZone();
    try {
      for (const [index, [name, bytes]] of files.entries()) {
        const { message, summary } = await drop(page, name, bytes);
        assert.match(message, /is imported/, name);
        assert.equal(summary, native.summaries[index].text, name);
      }
      const zipped = await downloadAll(page);
      assert.deepEqual(zipped['18.DAT'], native.years['18.DAT']);
      assert.deepEqual(zipped['19.DAT'], native.years['19.DAT']);
      // A file that is not well-formed XML is refused, naming it.
      const refused = await drop(page, 'broken.gpx', broken);
      assert.match(refused.message, /Nothing imported from broken\.gpx/);
      assert.match(refused.summary, /^broken\.gpx: line 1: not well-formed XML/m);
      // One with a document type declaration is refused before the browser parses it.
      const declared = await drop(page, 'entities.gpx', entities);
      assert.match(declared.summary, /^entities\.gpx: line 2: a document type declaration/m);
      assert.equal(declared.summary, importNatively([['entities.gpx', entities]]).summaries[0].text);
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });

  test('a year too full for its runs is refused, and the page offers to combine each day\'s training runs', async () => {
    // 400 runs of 2019: one each morning, and a second on 35 evenings.
    const months = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
    let text = 'Activity Date,Activity Name,Activity Type,Distance,Moving Time,Workout Type\n';
    for (let n = 0; n < 365; n++) {
      const day = new Date(Date.UTC(2019, 0, 1 + n));
      const date = '"' + months[day.getUTCMonth()] + ' ' + day.getUTCDate() + ', 2019, ';
      text += date + '7:00:00 AM",Morning,Run,8.053,' + (1500 + n % 60) + '.4,\n';
      if (n % 10 === 0 && n < 350) text += date + '5:00:00 PM",Evening,Run,4.835,' + (900 + n % 7) + '.4,\n';
    }
    const full = Buffer.from(text);
    const refused = importNatively([['activities.csv', full]]);
    assert.equal(refused.summaries[0].status, 65);
    assert.match(refused.summaries[0].text, /with --combine-days \(each day's training runs on one line\) it would hold 365/);
    const combined = importNatively([['activities.csv', full]], ['--combine-days']);
    assert.equal(combined.summaries[0].status, 0);
    const { page, context, problems } = await pageWithZone();
    try {
      const first = await drop(page, 'activities.csv', full);
      assert.match(first.message, /more runs than a year file holds.*Combine each day's training runs on one line\?/);
      assert.equal(first.summary, refused.summaries[0].text);
      assert.deepEqual(await page.evaluate(() => PacewardPage.folderNames()), []);
      const offer = page.locator('#summary-combine');
      assert.equal(await offer.isVisible(), true);

      await page.evaluate(() => { document.getElementById('message').textContent = ''; });
      await offer.click();
      await page.waitForFunction(() => document.getElementById('message').textContent !== '');
      await settled(page);
      assert.match(await page.locator('#message').textContent(), /activities\.csv is imported/);
      assert.equal(await page.locator('#summary-text').textContent(), combined.summaries[0].text);
      assert.equal(await offer.isVisible(), false);
      const zipped = await downloadAll(page);
      assert.deepEqual(zipped['19.DAT'], combined.years['19.DAT']);
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });

  test('files in the shapes services write them are read as the command line reads them', async () => {
    // A Strava TCX: spaces before its declaration; a multisport session whose
    // second run's lap gives no distance of its own.
    const tcx = Buffer.from(`          <?xml version="1.0" encoding="UTF-8"?>
<TrainingCenterDatabase xmlns="http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2">
 <Activities><MultiSportSession><Id>2020-06-07T06:00:00Z</Id>
  <FirstSport><Activity Sport="Running"><Id>2020-06-07T06:00:00Z</Id>
   <Lap StartTime="2020-06-07T06:00:00Z"><TotalTimeSeconds>1500</TotalTimeSeconds><DistanceMeters>5000</DistanceMeters></Lap>
  </Activity></FirstSport>
  <NextSport><Activity Sport="Biking"><Id>2020-06-07T06:30:00Z</Id>
   <Lap><TotalTimeSeconds>3600</TotalTimeSeconds><DistanceMeters>30000</DistanceMeters></Lap>
  </Activity></NextSport>
  <NextSport><Activity Sport="Running"><Id>2020-06-07T07:35:00Z</Id>
   <Lap><TotalTimeSeconds>1210</TotalTimeSeconds><Track>
    <Trackpoint><DistanceMeters>10</DistanceMeters></Trackpoint>
    <Trackpoint><DistanceMeters>4020</DistanceMeters></Trackpoint></Track></Lap>
  </Activity></NextSport>
 </MultiSportSession></Activities>
</TrainingCenterDatabase>
`);
    // A GPX run in Tokyo on its own clock, a receiver's 0,0 first, in UTF-16.
    const gpxText = `<?xml version="1.0" encoding="UTF-16"?>
<gpx version="1.1" creator="an app"><trk><name>Sumida loop</name><trkseg>
 <trkpt lat="0" lon="0"><time>2026-05-01T05:00:00+09:00</time></trkpt>
 <trkpt lat="35.7" lon="139.8"><time>2026-05-01T05:00:05+09:00</time></trkpt>
 <trkpt lat="35.71" lon="139.8"><time>2026-05-01T05:05:05+09:00</time></trkpt>
 <trkpt lat="35.72" lon="139.8"><time>2026-05-01T05:10:05+09:00</time></trkpt>
</trkseg></trk></gpx>
`;
    const littleEndian = Buffer.concat([Buffer.from([0xFF, 0xFE]), Buffer.from(gpxText, 'utf16le')]);
    const bigEndian = Buffer.from(littleEndian);
    bigEndian.swap16();
    // Strava's current CSV: a narrow no-break space before AM.
    const csv = Buffer.from('Activity ID,Activity Date,Activity Name,Activity Type,Distance,Moving Time\n' +
      '1,"May 3, 2026, 7:00:00\u202FAM",Easy,Run,5.00,1500\n', 'utf8');
    const files = [['tri.tcx', tcx], ['tokyo.gpx', littleEndian], ['tokyo-be.gpx', bigEndian], ['activities.csv', csv]];
    const native = importNatively(files);
    assert.deepEqual(Object.keys(native.years), ['20.DAT', '26.DAT']);
    assert.equal(native.years['20.DAT'].toString(), 'T, 6  7 20 3.11  25  0 \r\nT, 6  7 20 2.5  20  10 \r\n');
    // May 1 on the runner's clock in Tokyo, though it was April 30 in Berlin.
    assert.equal(native.years['26.DAT'].toString(), 'T, 5  1 26 1.38  10  0 \r\nT, 5  3 26 3.11  25  0 \r\n');
    assert.match(native.summaries[1].text, /^tokyo\.gpx: 1 track points left out/m);
    assert.match(native.summaries[2].text, /^tokyo-be\.gpx: 1 track points left out/m);
    const { page, context, problems } = await pageWithZone();
    try {
      for (const [index, [name, bytes]] of files.entries()) {
        const { message, summary } = await drop(page, name, bytes);
        // The same run again in the other byte order adds nothing.
        assert.match(message, /is imported|adds no runs/, name);
        assert.equal(summary, native.summaries[index].text, name);
      }
      const zipped = await downloadAll(page);
      assert.deepEqual(zipped['20.DAT'], native.years['20.DAT']);
      assert.deepEqual(zipped['26.DAT'], native.years['26.DAT']);
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });

  test('a Strava export zip dropped on the page gives the year files and summary of the command line', async () => {
    const gpxRun = (day, longitude) => Buffer.from(`<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" xmlns="http://www.topografix.com/GPX/1/1"><trk><type>running</type><trkseg>
<trkpt lat="0" lon="1"><time>${day}T06:00:00Z</time></trkpt>
<trkpt lat="0" lon="1${longitude.slice(1)}"><time>${day}T06:40:00Z</time></trkpt>
</trkseg></trk></gpx>
`);
    const tcx = Buffer.from(`<?xml version="1.0" encoding="UTF-8"?>
<TrainingCenterDatabase><Activities><Activity Sport="Running"><Id>2019-06-02T05:00:00Z</Id>
<Lap StartTime="2019-06-02T05:00:00Z"><TotalTimeSeconds>3012.4</TotalTimeSeconds><DistanceMeters>10000</DistanceMeters></Lap>
</Activity></Activities></TrainingCenterDatabase>
`);
    const fit = readFileSync(join(sourceDir, 'tests/fuzz/corpus/fit_decoder/one-run'));
    const csv = Buffer.from(
      'Activity ID,Activity Date,Activity Name,Activity Type,Distance,Moving Time,Workout Type,Filename\n' +
      '1,"Sep 12, 2018, 3:02:23 PM",Morning Run,Run,10.01,2380,,activities/1.gpx\n' +
      '2,"Sep 13, 2018, 5:00:00 PM",Evening Ride,Ride,30.00,3500,,activities/2.fit.gz\n' +
      '3,"Dec 31, 2018, 11:30:00 PM",New Year Race,Run,10.00,1990,1.0,activities/3.tcx.gz\n');
    const zip = zipOf([
      { name: 'activities/1.gpx', bytes: gpxRun('2018-09-12', '0.09') },
      { name: 'activities/2.fit.gz', bytes: gzipSync(fit), stored: true },
      { name: 'activities/3.tcx.gz', bytes: gzipSync(tcx), stored: true },
      // Files no row names: runs of their own, inflated by the page.
      { name: 'activities/4.gpx', bytes: gpxRun('2019-06-01', '0.0724') },
      { name: 'activities/5.tcx.gz', bytes: gzipSync(tcx) },
      { name: 'activities.csv', bytes: csv },
      { name: 'profile.csv', bytes: Buffer.from('Athlete ID,First Name\n1,Ann\n') },
      { name: 'media/1.jpg', bytes: Buffer.from([0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 0x4A, 0x46]), stored: true },
    ]);
    const native = importNatively([['export_12345678.zip', zip]]);
    assert.equal(native.summaries[0].status, 0, native.summaries[0].text);
    assert.deepEqual(Object.keys(native.years), ['18.DAT', '19.DAT']);
    const { page, context, problems } = await pageWithZone();
    try {
      const { message, summary } = await drop(page, 'export_12345678.zip', zip);
      assert.match(message, /export_12345678\.zip is imported/);
      assert.equal(summary, native.summaries[0].text);
      assert.match(summary, /^not activity files: 2 \(export_12345678\.zip\/profile\.csv, /m);
      const zipped = await downloadAll(page);
      assert.deepEqual(zipped['18.DAT'], native.years['18.DAT']);
      assert.deepEqual(zipped['19.DAT'], native.years['19.DAT']);
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });

  test('a Garmin export waits for the unit of its distances', async () => {
    const garmin = Buffer.from('Activity Type,Date,Title,Distance,Time,Moving Time\n' +
      'Running,2025-05-26 17:40:55,Lunch Run,10.00,00:50:00,00:49:30\n');
    const native = importNatively([['Activities.csv', garmin]], ['--units', 'km']);
    const { page, context } = await pageWithZone();
    try {
      const waiting = await drop(page, 'Activities.csv', garmin);
      assert.match(waiting.message, /choose km or mi/);
      assert.deepEqual(await page.evaluate(() => PacewardPage.folderNames()), []);
      await page.locator('#units').selectOption('km');
      const imported = await drop(page, 'Activities.csv', garmin);
      assert.equal(imported.summary, native.summaries[0].text);
      assert.deepEqual(await page.evaluate(() => PacewardPage.folderNames()), ['25.DAT']);
    } finally {
      await context.close();
    }
  });
});
