// Writes the FIT activity files of the import tests with the FIT SDK's own
// encoder (the npm package @garmin/fitsdk), so that the tests read files
// that the program's code had no part in making. Run once, by hand:
//
//   mkdir /tmp/fitsdk && cd /tmp/fitsdk && npm install @garmin/fitsdk
//   cp <repo>/tests/import/make-fit-files.mjs . && node make-fit-files.mjs <repo>/tests/import/files
//
// and commit the files it writes. The values each file holds are the
// constants below; the tests expect them as written here.
//
// Two files are not the encoder's: the SDK writes only little-endian
// messages with full timestamps, so "handmade-bigendian.fit" is put
// together byte by byte here (big-endian definitions, compressed timestamp
// headers, a developer field) with the SDK's checksum; "truncated.fit" and
// "corrupted.fit" are the run file cut short and with bytes changed.

import { CrcCalculator, Encoder, Profile } from "@garmin/fitsdk";
import * as fs from "fs";
import * as path from "path";

const out = process.argv[2];
if (!out) {
    console.error("usage: node make-fit-files.mjs <folder>");
    process.exit(2);
}
fs.mkdirSync(out, { recursive: true });

const FIT_EPOCH_MS = Date.UTC(1989, 11, 31, 0, 0, 0);
const fitSeconds = (date) => Math.round((date.getTime() - FIT_EPOCH_MS) / 1000);
const at = (start, seconds) => new Date(start.getTime() + seconds * 1000);

// The records, laps and session message of one session that starts at
// a.start: laps of { seconds, metres }, a pulse for each second (or none),
// and the session's totals. `firstLap` is the index of its first lap in the
// file.
function encodeSession(encoder, a, firstLap = 0) {
    const timer = a.laps.reduce((sum, lap) => sum + lap.seconds, 0);
    const metres = a.laps.reduce((sum, lap) => sum + (lap.metres ?? 0), 0);
    if (a.records) {
        let distance = 0;
        let lapIndex = 0, lapEnd = a.laps[0].seconds, lapStartDistance = 0;
        for (let t = 0; t < timer; t += 1) {
            while (lapIndex < a.laps.length - 1 && t > lapEnd) {
                lapStartDistance += a.laps[lapIndex].metres ?? 0;
                lapIndex += 1;
                lapEnd += a.laps[lapIndex].seconds;
            }
            const lap = a.laps[lapIndex];
            const into = t - (lapEnd - lap.seconds);
            distance = lap.metres ? lapStartDistance + (lap.metres * into) / lap.seconds : undefined;
            const record = { timestamp: at(a.start, t) };
            if (distance !== undefined) record.distance = distance;
            if (a.pulse) record.heartRate = a.pulse(t);
            if (a.developer && t % 60 === 0) record.doughnutsEarned = t / 60;
            encoder.onMesg(Profile.MesgNum.RECORD, record);
        }
    }

    let lapStart = 0;
    for (const lap of a.laps) {
        const mesg = {
            timestamp: at(a.start, lapStart + lap.seconds),
            startTime: at(a.start, lapStart),
            totalElapsedTime: lap.seconds,
            totalTimerTime: lap.seconds,
            event: "lap",
            eventType: "stop",
        };
        if (lap.metres !== undefined) mesg.totalDistance = lap.metres;
        encoder.onMesg(Profile.MesgNum.LAP, mesg);
        lapStart += lap.seconds;
    }

    const session = {
        timestamp: at(a.start, a.elapsed ?? timer),
        startTime: a.start,
        totalElapsedTime: a.elapsed ?? timer,
        totalTimerTime: timer,
        sport: a.sport,
        subSport: a.subSport ?? "generic",
        firstLapIndex: firstLap,
        numLaps: a.laps.length,
        event: "session",
        eventType: "stop",
    };
    if (a.withDistance !== false) session.totalDistance = metres;
    if (a.calories !== undefined) session.totalCalories = a.calories;
    if (a.avgHr !== undefined) session.avgHeartRate = a.avgHr;
    if (a.maxHr !== undefined) session.maxHeartRate = a.maxHr;
    encoder.onMesg(Profile.MesgNum.SESSION, session);
    return at(a.start, a.elapsed ?? timer);
}

// An activity file of the sessions, one after the other, with the file's
// timer time and local time offset.
function writeSessions(name, sessions, options = {}) {
    const first = sessions[0];
    const encoder = new Encoder(options.developer ? { fieldDescriptions: options.developer.descriptions } : {});
    encoder.onMesg(Profile.MesgNum.FILE_ID, {
        manufacturer: "development",
        product: 1,
        serialNumber: 12345,
        timeCreated: first.start,
        type: "activity",
    });
    if (options.developer) {
        encoder.onMesg(Profile.MesgNum.DEVELOPER_DATA_ID, options.developer.id);
        encoder.onMesg(Profile.MesgNum.FIELD_DESCRIPTION, options.developer.field);
    }
    encoder.onMesg(Profile.MesgNum.EVENT, { timestamp: first.start, event: "timer", eventType: "start" });

    let end = first.start, timer = 0, firstLap = 0;
    for (const a of sessions) {
        end = encodeSession(encoder, a, firstLap);
        timer += a.laps.reduce((sum, lap) => sum + lap.seconds, 0);
        firstLap += a.laps.length;
    }
    encoder.onMesg(Profile.MesgNum.ACTIVITY, {
        timestamp: end,
        localTimestamp: fitSeconds(end) + (options.localOffset ?? 0),
        totalTimerTime: timer,
        numSessions: sessions.length,
        type: options.type ?? "manual",
        event: "activity",
        eventType: "stop",
    });
    const bytes = encoder.close();
    fs.writeFileSync(path.join(out, name), bytes);
    return bytes;
}

// One activity of one session.
function writeActivity(name, a) {
    return writeSessions(name, [a], { developer: a.developer, localOffset: a.localOffset });
}

const repeat = (count, lap) => Array.from({ length: count }, () => ({ ...lap }));

// Running, five 1 km laps, a pulse of 120 for 600 s, 150 for 900 s, 170 for
// the last 300 s, a developer field on the records, two hours east of UTC.
const run = writeActivity("run-5laps.fit", {
    start: new Date(Date.UTC(2024, 4, 12, 6, 0, 0)),
    localOffset: 7200,
    sport: "running",
    subSport: "street",
    laps: [
        { seconds: 350, metres: 1000 },
        { seconds: 355, metres: 1000 },
        { seconds: 360, metres: 1000 },
        { seconds: 365, metres: 1000 },
        { seconds: 370, metres: 1000 },
    ],
    elapsed: 1815,
    records: true,
    pulse: (t) => (t < 600 ? 120 : t < 1500 ? 150 : 170),
    avgHr: 145,
    maxHr: 170,
    calories: 400,
    developer: {
        id: { developerDataIndex: 0, applicationId: Array(16).fill(7), applicationVersion: 1 },
        field: {
            developerDataIndex: 0,
            fieldDefinitionNumber: 0,
            fitBaseTypeId: 0x84, // uint16
            fieldName: "Doughnuts Earned",
            units: "doughnuts",
            nativeMesgNum: Profile.MesgNum.RECORD,
        },
        get descriptions() {
            return { doughnutsEarned: { developerDataIdMesg: this.id, fieldDescriptionMesg: this.field } };
        },
    },
});

// Cycling, 25 laps of 144 s and 1 km: more laps than an entry holds.
writeActivity("bike-25laps.fit", {
    start: new Date(Date.UTC(2024, 4, 13, 15, 0, 0)),
    localOffset: 7200,
    sport: "cycling",
    subSport: "road",
    laps: repeat(25, { seconds: 144, metres: 1000 }),
    records: true,
    pulse: () => 140,
    avgHr: 140,
    maxHr: 155,
    calories: 800,
});

// Cross-country skiing without a pulse anywhere.
writeActivity("ski-nopulse.fit", {
    start: new Date(Date.UTC(2024, 0, 20, 9, 0, 0)),
    localOffset: 3600,
    sport: "crossCountrySkiing",
    laps: repeat(3, { seconds: 1200, metres: 4000 }),
    records: true,
    calories: 900,
});

// A pool swim: laps with times but no distance anywhere.
writeActivity("pool-swim.fit", {
    start: new Date(Date.UTC(2024, 1, 1, 17, 0, 0)),
    localOffset: 3600,
    sport: "swimming",
    subSport: "lapSwimming",
    laps: repeat(4, { seconds: 300 }),
    withDistance: false,
    avgHr: 120,
    calories: 300,
});

// Strength training: a type without time or distance.
writeActivity("strength.fit", {
    start: new Date(Date.UTC(2024, 2, 5, 16, 0, 0)),
    localOffset: 3600,
    sport: "training",
    subSport: "strengthTraining",
    laps: [{ seconds: 2700 }],
    withDistance: false,
    avgHr: 110,
    maxHr: 150,
});

// Walking: a distance-only type.
writeActivity("walk.fit", {
    start: new Date(Date.UTC(2024, 5, 1, 10, 0, 0)),
    localOffset: 7200,
    sport: "walking",
    laps: [{ seconds: 5400, metres: 6430 }],
    calories: 350,
});

// Paddling.
writeActivity("paddle.fit", {
    start: new Date(Date.UTC(2024, 6, 1, 12, 0, 0)),
    localOffset: 7200,
    sport: "paddling",
    laps: [{ seconds: 3000, metres: 7200 }],
});

// Rowing: a sport without a type of its own.
writeActivity("rowing.fit", {
    start: new Date(Date.UTC(2024, 7, 1, 5, 0, 0)),
    localOffset: 7200,
    sport: "rowing",
    laps: [{ seconds: 1800, metres: 6000 }],
});

// Ten hours: 36,000 records, one a second, and 80 laps of 1 km.
writeActivity("long-10h.fit", {
    start: new Date(Date.UTC(2024, 8, 7, 4, 0, 0)),
    localOffset: 7200,
    sport: "running",
    subSport: "trail",
    laps: repeat(80, { seconds: 450, metres: 1000 }),
    records: true,
    pulse: (t) => (Math.floor(t / 3600) % 2 === 0 ? 130 : 150),
    avgHr: 140,
    maxHr: 150,
    calories: 6000,
});

// A triathlon: a swim in open water, a ride and a run, each session
// starting the second the one before it ended, with a pulse throughout.
{
    const start = Date.UTC(2024, 7, 18, 7, 0, 0);
    writeSessions("triathlon-3sessions.fit", [
        {
            start: new Date(start),
            sport: "swimming",
            subSport: "openWater",
            laps: [{ seconds: 1800, metres: 1500 }],
            records: true,
            pulse: () => 140,
            avgHr: 140,
            maxHr: 140,
            calories: 400,
        },
        {
            start: new Date(start + 1800 * 1000),
            sport: "cycling",
            subSport: "road",
            laps: repeat(4, { seconds: 900, metres: 10000 }),
            records: true,
            pulse: () => 150,
            avgHr: 150,
            maxHr: 150,
            calories: 900,
        },
        {
            start: new Date(start + 5400 * 1000),
            sport: "running",
            laps: repeat(2, { seconds: 1200, metres: 5000 }),
            records: true,
            pulse: (t) => (t < 1200 ? 160 : 170),
            avgHr: 165,
            maxHr: 170,
            calories: 700,
        },
    ], { localOffset: 7200, type: "autoMultiSport" });
}

// The run file cut short, and the run file with bytes changed inside.
fs.writeFileSync(path.join(out, "truncated.fit"), run.slice(0, Math.floor(run.length / 2)));
const corrupted = Uint8Array.from(run);
for (let i = 0; i < 16; i += 1) corrupted[Math.floor(corrupted.length / 2) + i] ^= 0x5a;
fs.writeFileSync(path.join(out, "corrupted.fit"), corrupted);

// Put together by hand: inline skating, big-endian definitions, one record
// with a full timestamp and 40 with compressed timestamp headers (crossing
// the 32-second turn of the offset), a developer field on the records. A
// pulse of 100 for 20 s, then 160 for 20 s.
{
    const start = fitSeconds(new Date(Date.UTC(2024, 9, 5, 8, 0, 0)));
    const bytes = [];
    const u8 = (v) => bytes.push(v & 0xff);
    const u16 = (v) => { u8(v >> 8); u8(v); };
    const u32 = (v) => { u8(v >>> 24); u8(v >>> 16); u8(v >>> 8); u8(v); };
    // Definition: header, reserved, architecture 1 (big-endian), global number, fields.
    const define = (local, global, fields, developer = []) => {
        u8(0x40 | (developer.length ? 0x20 : 0) | local);
        u8(0); u8(1); u16(global); u8(fields.length);
        for (const [num, size, type] of fields) { u8(num); u8(size); u8(type); }
        if (developer.length) {
            u8(developer.length);
            for (const [num, size, index] of developer) { u8(num); u8(size); u8(index); }
        }
    };
    define(0, 0, [[0, 1, 0x00], [1, 2, 0x84], [4, 4, 0x86]]); // file_id: type, manufacturer, time_created
    u8(0); u8(4); u16(255); u32(start);
    define(1, 20, [[253, 4, 0x86], [3, 1, 0x02], [5, 4, 0x86]], [[0, 2, 0]]); // record with timestamp
    u8(1); u32(start); u8(100); u32(0); u16(0xbeef);
    define(2, 20, [[3, 1, 0x02], [5, 4, 0x86]], [[0, 2, 0]]); // record without timestamp
    for (let t = 1; t <= 40; t += 1) {
        u8(0x80 | (2 << 5) | ((start + t) & 0x1f));
        u8(t < 20 ? 100 : 160); u32(t * 1250); u16(t);
    }
    define(3, 19, [[253, 4, 0x86], [2, 4, 0x86], [7, 4, 0x86], [8, 4, 0x86], [9, 4, 0x86]]); // lap
    u8(3); u32(start + 40); u32(start); u32(40000); u32(40000); u32(50000);
    define(4, 18, [[253, 4, 0x86], [2, 4, 0x86], [5, 1, 0x00], [7, 4, 0x86], [8, 4, 0x86], [9, 4, 0x86],
        [11, 2, 0x84], [16, 1, 0x02], [17, 1, 0x02]]); // session
    u8(4); u32(start + 40); u32(start); u8(30); u32(40000); u32(40000); u32(50000); u16(12); u8(130); u8(160);

    const header = [14, 0x20, 0x08, 0x52, 0, 0, 0, 0, 0x2e, 0x46, 0x49, 0x54, 0, 0];
    const size = bytes.length;
    header[4] = size & 0xff; header[5] = (size >> 8) & 0xff; header[6] = (size >> 16) & 0xff; header[7] = (size >>> 24) & 0xff;
    const headerCrc = CrcCalculator.calculateCRC(Uint8Array.from(header), 0, 12);
    header[12] = headerCrc & 0xff; header[13] = headerCrc >> 8;
    const file = Uint8Array.from([...header, ...bytes, 0, 0]);
    const crc = CrcCalculator.calculateCRC(file, 0, file.length - 2);
    file[file.length - 2] = crc & 0xff; file[file.length - 1] = crc >> 8;
    fs.writeFileSync(path.join(out, "handmade-bigendian.fit"), file);
}
