// Playback of a record file.
#pragma once

#include <cstdint>
#include <cstdio>

extern int16_t numplayers;  // player count of the last record played back

// Plays back fname + ".qrv"; fname's buffer needs room for the extension.
void playrecord(char* fname);
void processkey(FILE* fp, int16_t playersleft);
// Plays back a record file already open for reading, as playrecord() does
// once it has opened its file, and closes it.  The fuzzer replays records
// from memory through it.
void playrecordfile(FILE* fp);

// For the record tools: stop a replay after this many frames, as a key
// would (0: no limit); how many frames the last replay ran; whether its file
// could be opened.
extern uint32_t playbackframelimit;
extern uint32_t playbackframes;
extern int16_t playbackopened;
