// The channel's page half through its exchange, as the native side drives it:
// the packets it writes and their limit, the blocks a byte stream goes in, the
// blocks it takes, and the exchange itself.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const {connect, settle} = require('./channel');

const kLimit = 65536, kBlock = 24576;
const both = [{base64: false, name: 'by table'}, {base64: true, name: "by the engine's methods"}];

// Bytes that differ from block to block, so a block out of place shows.
const bytesOf = (n, seed = 7) => {
    const b = new Uint8Array(n);
    let x = seed;
    for (let i = 0; i < n; i++) { x = (x * 1103515245 + 12345) >>> 0; b[i] = x >>> 24; }
    return b;
};
const b64 = (bytes) => Buffer.from(bytes).toString('base64');
const reply = (id, extra = {value: null}) => ({id, kind: 'reply', ...extra});

test('packets: the limit is counted in bytes of UTF-8', async (t) => {
    // The call's text around its value, as JSON.stringify writes it.
    const around = JSON.stringify({kind: 'call', id: 1, method: 'm', value: ''}).length;
    const cases = [
        {name: 'ASCII at the limit', value: 'x'.repeat(kLimit - around), sent: true},
        {name: 'ASCII a byte over', value: 'x'.repeat(kLimit - around + 1), sent: false},
        {name: 'two-byte characters at the limit', value: 'é'.repeat((kLimit - around) / 2), sent: true},
        {name: 'two-byte characters a byte over', value: 'é'.repeat((kLimit - around) / 2) + 'x', sent: false},
        // Fewer characters than the limit, more bytes.
        {name: 'three-byte characters under it in length', value: '€'.repeat(30000), sent: false},
        {name: 'a surrogate pair is four bytes', value: '😀'.repeat((kLimit - around) / 4), sent: true},
    ];
    for (const c of cases) {
        await t.test(c.name, async () => {
            const {ch, take} = connect();
            const answer = ch.request('m', c.value);
            answer.catch(() => {});
            const out = take();
            if (c.sent) {
                assert.equal(out.kind, 'call');
                assert.equal(out.value, c.value);
                assert.equal(Buffer.byteLength(JSON.stringify(out)), Buffer.byteLength(JSON.stringify({kind: 'call', id: 1, method: 'm', value: c.value})));
            } else {
                assert.deepEqual(out, {});
                await assert.rejects(answer, {message: 'TooLarge'});
            }
            ch.close();
        });
    }
});

// Drives one byte stream from the page to its end; gives its blocks as the native side read them.
const drain = async (c, sending) => {
    const blocks = [];
    let last = null;
    for (let turn = 0; turn < 1000; turn++) {
        const text = c.pull(last);
        const p = JSON.parse(text);
        if (p.kind !== 'call') {
            if (blocks.length && blocks[blocks.length - 1].value.end) break;
            await settle();
            last = null;
            continue;
        }
        blocks.push(p);
        p.text = text;
        // One block in flight: nothing more comes before its acknowledgement.
        assert.deepEqual(c.take(), {}, 'a second block before the first was acknowledged');
        last = reply(p.id);
    }
    await sending;
    return blocks;
};

test('streams: bytes go in blocks of 24,576, each acknowledged before the next', async (t) => {
    const cases = [
        {name: 'nothing', slices: [0]},
        {name: 'one byte', slices: [1]},
        {name: 'a byte short of a block', slices: [kBlock - 1]},
        {name: 'one block', slices: [kBlock]},
        {name: 'a block and a byte', slices: [kBlock + 1]},
        {name: 'three blocks and some', slices: [3 * kBlock + 5]},
        {name: 'slices of a stream run on', slices: [10, kBlock, 0, kBlock + 2]},
    ];
    for (const mode of both)
        for (const c of cases) {
            await t.test(`${c.name}, ${mode.name}`, async () => {
                const conn = connect({base64: mode.base64});
                const slices = c.slices.map((n, i) => bytesOf(n, i + 1));
                const sending = slices.length === 1 ? conn.ch.sendBytes('save', slices[0]) : conn.ch.sendStream('save', slices);
                const blocks = await drain(conn, sending);
                // What the blocks carry, in order, is the slices' bytes joined.
                const want = Buffer.concat(slices.map((s) => Buffer.from(s)));
                const expected = [];
                for (const s of slices)
                    for (let at = 0; at < s.length; at += kBlock) expected.push(s.subarray(at, at + kBlock));
                assert.equal(blocks.length, expected.length + 1);
                let offset = 0;
                const stream = blocks[0].value.stream;
                blocks.forEach((b, i) => {
                    const last = i === blocks.length - 1;
                    const data = last ? new Uint8Array(0) : expected[i];
                    // The form the native side reads at once, keys in this order.
                    const form = `{"kind":"call","id":${b.id},"method":"$bytes","value":{"method":"save","stream":${stream},` +
                                 `"offset":${offset},"end":${last},"data":"${b64(data)}"}}`;
                    assert.ok(b.text === form, `block ${i} is not in the form the native side reads at once`);
                    assert.ok(Buffer.byteLength(b.text) <= kLimit);
                    offset += data.length;
                });
                assert.equal(offset, want.length);
                assert.ok(Buffer.concat(blocks.map((b) => Buffer.from(b.value.data, 'base64'))).equals(want), 'the bytes differ');
                conn.ch.close();
            });
        }
});

test('streams: a transfer name is written as JSON writes it and counted in bytes', async (t) => {
    // A full block's packet with an empty name, to size names at the limit.
    const bare = JSON.stringify({kind: 'call', id: 2, method: '$bytes', value: {method: '', stream: 1, offset: 0, end: false,
                                                                                 data: b64(bytesOf(kBlock))}}).length;
    const room = kLimit - bare;
    const names = ['save', 'a "quoted" \\ name', 'ünïcödé', 'n'.repeat(room), 'n'.repeat(room + 1), 'é'.repeat(room / 2),
                   'é'.repeat(room / 2) + 'n', '"'.repeat(room / 2), '"'.repeat(room / 2 + 1), '😀'.repeat(9000),
                   'x'.repeat(kLimit)];
    for (const mode of both)
        for (const name of names) {
            await t.test(`${name.slice(0, 20)} (${name.length}), ${mode.name}`, async () => {
                const conn = connect({base64: mode.base64});
                const sending = conn.ch.sendBytes(name, bytesOf(kBlock));
                const outcome = sending.then(() => null, (e) => e.message);
                const whole = {kind: 'call', id: 2, method: '$bytes', value: {method: name, stream: 1, offset: 0, end: false, data: b64(bytesOf(kBlock))}};
                const fits = Buffer.byteLength(JSON.stringify(whole)) <= kLimit;
                await settle();
                if (!fits) {
                    assert.equal(await outcome, 'TooLarge');
                    assert.deepEqual(conn.take(), {});
                } else {
                    assert.ok(conn.pull() === JSON.stringify(whole), 'the block is not written as JSON writes it');
                }
                conn.ch.close();
            });
        }
});

test('streams: a name that is no text goes as it was when its block was queued', async () => {
    const {ch, pull, take} = connect({base64: true});
    let n = 0;
    const name = {toJSON: () => 'name' + ++n};
    ch.sendBytes(name, bytesOf(3)).catch(() => {});
    await settle();
    const first = JSON.parse(pull());
    assert.equal(first.value.method, 'name1');
    // The end block leaves once the slices are done, after the exchange.
    assert.deepEqual(take(reply(first.id)), {});
    await settle();
    assert.equal(take().value.method, 'name2');
    ch.close();
});

test('streams: a slice that is not a Uint8Array is a type error', async () => {
    const {ch} = connect();
    for (const slice of ['text', [1, 2], new Uint16Array(2), null])
        await assert.rejects(ch.sendStream('save', [slice]), {name: 'TypeError', message: 'Uint8Array'});
    ch.close();
});

// A block from the native side, as it writes it.
const block = (id, data, {offset = 0, end = false, method = 'open', stream = 1} = {}) =>
    ({data, end, method, offset, stream});
const call = (id, value) => ({id, kind: 'call', method: '$bytes', value});

test('incoming blocks: only padded standard Base64 is taken', async (t) => {
    const big = bytesOf(kBlock);
    const cases = [
        {data: '', end: true, bytes: []},
        {data: 'QQ==', bytes: [65]},
        {data: 'QUI=', bytes: [65, 66]},
        {data: 'QUJD', bytes: [65, 66, 67]},
        {data: '+/+/', bytes: [251, 255, 191]},
        {data: 'QR==', bytes: [65]}, // spare bits are not looked at
        {data: 'QUK=', bytes: [65, 66]},
        {data: b64(big), bytes: [...big]},
        {data: 'QQ'}, // no padding
        {data: 'QQ='},
        {data: 'Q==='},
        {data: 'Q'},
        {data: '=QQQ'},
        {data: 'QQ==QUJD'}, // padding inside
        {data: 'QU I'},
        {data: 'QUJD    '},
        {data: 'QUJD\n'},
        {data: 'QQ==    '},
        {data: 'Q Q=', end: false},
        {data: 'QU-_'}, // the URL alphabet
        {data: 'QUJ\u00c4'},
        {data: 'QUJ\u0141'}, // a character whose low byte is an alphabet letter
        {data: 'QUJ\u0000'},
    ];
    for (const mode of both)
        for (const c of cases) {
            await t.test(`${JSON.stringify(c.data.slice(0, 12))}, ${mode.name}`, async () => {
                const {ch, take} = connect({base64: mode.base64});
                const got = [];
                ch.onbytes = (method, bytes, info) => { got.push({method, bytes: [...bytes], info}); return null; };
                // Taken at once: the acknowledgement comes back in the same exchange.
                const out = take(call(1, block(1, c.data, {end: !!c.end})));
                if (c.bytes) {
                    assert.deepEqual(out, reply(1));
                    assert.equal(got.length, 1);
                    assert.deepEqual([got[0].method, got[0].info], ['open', {stream: 1, offset: 0, end: !!c.end}]);
                    assert.ok(Buffer.from(got[0].bytes).equals(Buffer.from(c.bytes)), 'the bytes differ');
                } else {
                    assert.deepEqual(out, reply(1, {error: 'Invalid'}));
                    assert.deepEqual(got, []);
                }
                ch.close();
            });
        }
});

test('incoming blocks: a handler that takes its time answers later, with a wake', async () => {
    const {ch, take, wakes} = connect();
    let finish;
    ch.onbytes = () => new Promise((r) => { finish = r; });
    assert.deepEqual(take(call(4, block(4, 'QUJD'))), {});
    const before = wakes.count;
    finish();
    await settle();
    assert.equal(wakes.count, before + 1);
    assert.deepEqual(take(), reply(4));
    ch.onbytes = () => { throw new Error('Full'); };
    assert.deepEqual(take(call(5, block(5, 'QUJD'))), reply(5, {error: 'Full'}));
    ch.onbytes = null;
    assert.deepEqual(take(call(6, block(6, 'QUJD'))), reply(6, {error: 'Unhandled'}));
    ch.close();
});

test('exchange: one packet a pull, in order, and nothing for another generation', async () => {
    const {ch, gen, take, wakes, pull} = connect();
    assert.equal(pull(null, gen + 1), 'null');
    assert.deepEqual(take(), {});
    const answers = ['a', 'b', 'c'].map((m) => ch.request(m, m));
    await settle();
    // A burst wakes the native side once; the pulls drain it.
    assert.equal(wakes.count, 1);
    const sent = [take(), take(), take()];
    assert.deepEqual(sent.map((p) => [p.kind, p.method, p.value]), [['call', 'a', 'a'], ['call', 'b', 'b'], ['call', 'c', 'c']]);
    assert.deepEqual(take(), {});
    // Replies in any order settle their own calls.
    take(reply(sent[2].id, {value: 3}));
    take(reply(sent[0].id, {error: 'Nope'}));
    take(reply(sent[1].id, {value: null}));
    assert.deepEqual(await Promise.allSettled(answers), [
        {status: 'rejected', reason: new Error('Nope')}, {status: 'fulfilled', value: null}, {status: 'fulfilled', value: 3}]);
    ch.close();
    assert.equal(pull(), 'null');
    await assert.rejects(ch.request('late'), {message: 'Disconnected'});
});

test('exchange: the queue and the calls are bounded', async () => {
    const {ch, take} = connect();
    // Sixteen calls wait at most; the seventeenth is refused at once.
    const waiting = Array.from({length: 16}, (_, i) => ch.request('m', i));
    waiting.forEach((p) => p.catch(() => {}));
    await assert.rejects(ch.request('m', 16), {message: 'Busy'});
    // Sixteen calls running on the page; the seventeenth is answered Busy without running.
    let ran = 0;
    ch.onrequest = () => { ran++; return new Promise(() => {}); };
    const pulled = [];
    for (let id = 1; id <= 17; id++) pulled.push(take({id, kind: 'call', method: 'work', value: null}));
    await settle();
    assert.equal(ran, 16);
    const all = [...pulled];
    for (let p = take(); p.kind; p = take()) all.push(p);
    assert.ok(all.some((p) => p.kind === 'reply' && p.id === 17 && p.error === 'Busy'));
    ch.close();
    assert.equal((await Promise.allSettled(waiting)).every((r) => r.reason && r.reason.message === 'Disconnected'), true);
});

test('exchange: a cancelled call is withdrawn before it goes, and cancelled after', async () => {
    const {ch, take} = connect();
    const early = new AbortController();
    const a = ch.request('m', 1, {signal: early.signal});
    early.abort();
    await assert.rejects(a, {message: 'Cancelled'});
    assert.deepEqual(take(), {}, 'a call withdrawn before its pull is never sent');
    const late = new AbortController();
    const b = ch.request('m', 2, {signal: late.signal});
    const sent = take();
    late.abort();
    await assert.rejects(b, {message: 'Cancelled'});
    assert.deepEqual(take(), {id: sent.id, kind: 'cancel'});
    ch.close();
});
