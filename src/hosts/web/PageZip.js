// A zip archive of whole files, stored as they are (no compression: year
// files are small, and a stored entry is the file byte for byte), so that
// "Download all" gives one file to keep rather than one download per file,
// which browsers hold back after the first. And the inflating of the zip and
// gzip files the import opens (WebInflate.cpp), by the browser's own
// DecompressionStream.

Page.Zip = (function () {
  'use strict';

  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });

  function crc32(bytes) {
    let crc = 0xFFFFFFFF;
    for (let i = 0; i < bytes.length; i++) crc = crcTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >>> 8);
    return (crc ^ 0xFFFFFFFF) >>> 0;
  }

  // The MS-DOS date and time a zip entry carries (local time, two-second steps).
  function dosStamp(date) {
    const year = Math.min(Math.max(date.getFullYear(), 1980), 2107);
    return {
      time: (date.getHours() << 11) | (date.getMinutes() << 5) | (date.getSeconds() >> 1),
      day: ((year - 1980) << 9) | ((date.getMonth() + 1) << 5) | date.getDate(),
    };
  }

  // files: [{ name, bytes: Uint8Array, date: Date }]; the names are ASCII.
  function storedZip(files) {
    const parts = [];
    const central = [];
    let offset = 0;
    for (const file of files) {
      const name = new TextEncoder().encode(file.name);
      const crc = crc32(file.bytes);
      const stamp = dosStamp(file.date || new Date());
      const local = new DataView(new ArrayBuffer(30));
      local.setUint32(0, 0x04034B50, true);   // local file header
      local.setUint16(4, 10, true);            // version needed: 1.0
      local.setUint16(6, 0, true);             // no flags
      local.setUint16(8, 0, true);             // stored
      local.setUint16(10, stamp.time, true);
      local.setUint16(12, stamp.day, true);
      local.setUint32(14, crc, true);
      local.setUint32(18, file.bytes.length, true);
      local.setUint32(22, file.bytes.length, true);
      local.setUint16(26, name.length, true);
      local.setUint16(28, 0, true);
      parts.push(new Uint8Array(local.buffer), name, file.bytes);

      const entry = new DataView(new ArrayBuffer(46));
      entry.setUint32(0, 0x02014B50, true);   // central directory header
      entry.setUint16(4, 20, true);            // made by: MS-DOS, 2.0
      entry.setUint16(6, 10, true);
      entry.setUint16(8, 0, true);
      entry.setUint16(10, 0, true);
      entry.setUint16(12, stamp.time, true);
      entry.setUint16(14, stamp.day, true);
      entry.setUint32(16, crc, true);
      entry.setUint32(20, file.bytes.length, true);
      entry.setUint32(24, file.bytes.length, true);
      entry.setUint16(28, name.length, true);
      // extra, comment, disk, internal and external attributes: none
      entry.setUint32(42, offset, true);
      central.push(new Uint8Array(entry.buffer), name);
      offset += 30 + name.length + file.bytes.length;
    }
    const centralSize = central.reduce((sum, part) => sum + part.length, 0);
    const end = new DataView(new ArrayBuffer(22));
    end.setUint32(0, 0x06054B50, true);       // end of central directory
    end.setUint16(8, files.length, true);
    end.setUint16(10, files.length, true);
    end.setUint32(12, centralSize, true);
    end.setUint32(16, offset, true);
    return new Blob([...parts, ...central, new Uint8Array(end.buffer)], { type: 'application/zip' });
  }

  // The bytes of a raw deflate stream or a gzip file, at most `most` of
  // them; 0 when the stream ended, 1 when it held more, 2 when it is broken.
  // The bytes wait for takeInflated.
  let inflated = new Uint8Array(0);
  async function inflate(bytes, gzip, most) {
    const reader = new Blob([bytes]).stream()
      .pipeThrough(new DecompressionStream(gzip ? 'gzip' : 'deflate-raw')).getReader();
    const chunks = [];
    let size = 0;
    let status = 0;
    try {
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        chunks.push(value);
        size += value.length;
        if (size > most) {
          status = 1;
          reader.cancel().catch(() => {});
          break;
        }
      }
    } catch (error) {
      status = 2;
    }
    inflated = new Uint8Array(Math.min(size, most));
    let at = 0;
    for (const chunk of chunks) {
      if (at >= inflated.length) break;
      const part = chunk.subarray(0, inflated.length - at);
      inflated.set(part, at);
      at += part.length;
    }
    return status;
  }
  const inflatedSize = () => inflated.length;
  function takeInflated(buffer) {
    HEAPU8.set(inflated, buffer);
    inflated = new Uint8Array(0);
  }

  return { storedZip, crc32, inflate, inflatedSize, takeInflated };
})();
