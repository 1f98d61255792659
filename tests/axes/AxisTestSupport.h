#pragma once
// Shared pieces of the axis tests: a graph whose axes settle through their frame, the stream round
// trip, and a sink that records what a tick walk emits.
#include "automation/Graph3DCtrl.h"
#include "axes/VornAxis3D.h"
#include "core/ObjectExchangeContext.h"
#include "platform/control/ControlSite.h"
#include "platform/control/PropertyExchange.h"
#include "support/StreamRoundTrip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn::axistest {

// A headless graph (user mode: no sample data) and its first X axis.
class GraphAxisTest : public ::testing::Test {
protected:
    platform::HeadlessControlSite site;
    CGraph3DCtrl control{&site};
    CVornGraph3DFrame& frame = *control.GetGraphFrame();
    CVornAxis3D& axis = *dynamic_cast<CVornAxis3D*>(frame.GetAxis(0, kAxisX));
};

using testing::SaveAndLoad;

// Everything one walk emits, in order.
class RecordingSink : public TickWalkSink {
public:
    struct Emission {
        enum What { kTick, kGrid, kLabel } what;
        Kind kind;
        double value;
        std::string text;
    };

    void Tick(Kind kind, double value) override {
        emissions.push_back({Emission::kTick, kind, value, {}});
    }
    void GridLine(Kind kind, double value) override {
        emissions.push_back({Emission::kGrid, kind, value, {}});
    }
    void Label(double value, const std::string& text) override {
        emissions.push_back({Emission::kLabel, Kind::kMajor, value, text});
    }

    std::vector<double> Ticks(Kind kind) const { return Values(Emission::kTick, kind); }
    std::vector<double> GridLines(Kind kind) const { return Values(Emission::kGrid, kind); }
    std::vector<std::string> LabelTexts() const {
        std::vector<std::string> texts;
        for (const Emission& e : emissions)
            if (e.what == Emission::kLabel)
                texts.push_back(e.text);
        return texts;
    }
    std::vector<double> LabelPositions() const {
        std::vector<double> positions;
        for (const Emission& e : emissions)
            if (e.what == Emission::kLabel)
                positions.push_back(e.value);
        return positions;
    }

    std::vector<Emission> emissions;

private:
    std::vector<double> Values(Emission::What what, Kind kind) const {
        std::vector<double> values;
        for (const Emission& e : emissions)
            if (e.what == what && e.kind == kind)
                values.push_back(e.value);
        return values;
    }
};

} // namespace vorn::axistest
