#pragma once

#include "audio_analysis.h"
#include "sink_recorder.h"

#include <QTest>
#include <chrono>

namespace sonavek::test {

// Records for a while after since, and from a settled moment on, hears nothing.
inline void verifySilenceAfter(SinkRecorder& recorder, SinkRecorder::Clock::time_point since,
                               std::chrono::milliseconds settled) {
    using namespace std::chrono_literals;
    QVERIFY(recorder.recordUntil(since + 800ms));
    const Recording recording = recorder.recording();
    const auto span =
        recording.between(recording.frameAt(since + settled), recording.frameAt(since + 800ms));
    QVERIFY(!span.empty());
    QCOMPARE(firstSound(span), -1);
}

} // namespace sonavek::test
