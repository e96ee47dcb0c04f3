// Writes a copy of a content archive whose compact scene names a component type this game does not have
// (one letter of "DoorScript" changed in the scene's string table, the scene's checksum and the archive's
// CRCs made afresh), so that the scene's read, not the archive's checks, refuses it.
//   node tests/web/mismatch-pack.mjs IN.pack OUT.pack [ENTRY]     (default scenes/Level2.scene, the first level)
import fs from 'node:fs';
import zlib from 'node:zlib';

const [input, output, entryName = 'scenes/Level2.scene'] = process.argv.slice(2);
if (!input || !output) {
  console.error('usage: node tests/web/mismatch-pack.mjs IN.pack OUT.pack [ENTRY]');
  process.exit(2);
}
const pack = fs.readFileSync(input);
if (pack.toString('latin1', 0, 8) !== 'SKILPACK') throw new Error(`${input}: not a content archive`);

const crcTable = Array.from({length: 256}, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
const crc32 = (bytes) => {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
};

// The compact scene's own checksum: a 64-bit multiply-rotate over little-endian words, folded to 32 bits.
const M = (1n << 64n) - 1n;
const sceneChecksum = (body) => {
  let h = 0x9e3779b97f4a7c15n ^ BigInt(body.length);
  let i = 0;
  for (; i + 8 <= body.length; i += 8) {
    h = ((h ^ body.readBigUInt64LE(i)) * 0xff51afd7ed558ccdn) & M;
    h ^= h >> 29n;
  }
  let w = 0n;
  for (let k = 0; i + k < body.length; ++k) w |= BigInt(body[i + k]) << BigInt(8 * k);
  h = ((h ^ w) * 0xc4ceb9fe1a85ec53n) & M;
  h ^= h >> 32n;
  return Number(h & 0xffffffffn);
};

const count = pack.readUInt32LE(12);
const entries = [];
let at = 36;
for (let n = 0; n < count; ++n) {
  const nameLength = pack.readUInt16LE(at);
  const name = pack.toString('utf8', at + 2, at + 2 + nameLength);
  at += 2 + nameLength;
  const offset = Number(pack.readBigUInt64LE(at));
  const length = Number(pack.readBigUInt64LE(at + 8));
  const method = pack[at + 20];
  const inflated = Number(pack.readBigUInt64LE(at + 21));
  at += 29;
  entries.push({name, method, inflated, bytes: pack.subarray(offset, offset + length)});
}

const entry = entries.find((e) => e.name === entryName);
if (!entry) throw new Error(`${input}: no entry ${entryName}`);
const scene = Buffer.from(entry.method === 1 ? zlib.inflateRawSync(entry.bytes) : entry.bytes);
const body = scene.subarray(24);
const typeAt = body.indexOf('DoorScript');
if (typeAt < 0) throw new Error(`${entryName}: no DoorScript in its string table`);
body[typeAt + 'DoorScript'.length - 1] = 'x'.charCodeAt(0);  // "DoorScripx"
scene.writeUInt32LE(sceneChecksum(body), 12);
entry.bytes = entry.method === 1 ? zlib.deflateRawSync(scene, {level: 9}) : scene;

// The archive again: the same entries in the same order, offsets and CRCs made afresh.
const indexLength = entries.reduce((n, e) => n + 2 + Buffer.byteLength(e.name) + 29, 0);
let offset = 36 + indexLength;
const index = Buffer.alloc(indexLength);
let i = 0;
for (const e of entries) {
  i = index.writeUInt16LE(Buffer.byteLength(e.name), i);
  i += index.write(e.name, i, 'utf8');
  i = index.writeBigUInt64LE(BigInt(offset), i);
  i = index.writeBigUInt64LE(BigInt(e.bytes.length), i);
  i = index.writeUInt32LE(crc32(e.bytes), i);
  i = index.writeUInt8(e.method, i);
  i = index.writeBigUInt64LE(BigInt(e.inflated), i);
  offset += e.bytes.length;
}
const header = Buffer.from(pack.subarray(0, 36));
header.writeBigUInt64LE(BigInt(offset), 16);
header.writeUInt32LE(indexLength, 24);
header.writeUInt32LE(crc32(index), 28);
header.writeUInt32LE(crc32(header.subarray(0, 32)), 32);
fs.writeFileSync(output, Buffer.concat([header, index, ...entries.map((e) => e.bytes)]));
