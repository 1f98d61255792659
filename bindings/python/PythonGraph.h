#pragma once
// vorn3d.Graph: a headless graph control for Python. Its automation interface is reached by
// attribute access like every other automation object; events reach Python callables
// registered with connect().
#include "PythonServing.h"
#include "RefHolder.h"
#include "automation/Graph3DCtrl.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorn::python {

// A container without a window that keeps nothing: it runs in user mode and ignores
// invalidations, as a script drives the control without showing it.
class PythonControlSite : public platform::ControlSite {
public:
    void InvalidateControl(const platform::Rect*) override {}
    bool AmbientUserMode() const override { return true; }
    uint32_t AmbientBackColor() const override { return 0x80000005; }
    void OnPropertyChanged(int32_t) override {}
    void OnEvent(int32_t, std::vector<platform::Variant>&) override {}
    void OnModified() override {}
};

// The event sink that calls the Python handlers of each event with the event's values. A
// handler that raises is reported as an unraisable exception; the others still run.
class PythonEventSink : public platform::DispatchObject {
public:
    void AddRef() override { ++referenceCount_; }
    void Release() override;
    platform::Variant Invoke(platform::DispatchId id, uint16_t kind,
                             std::vector<platform::Variant>& arguments) override;

    void Add(platform::DispatchId event, pybind11::object handler);
    // Removes `handler`, or every handler of the event when it is None; returns how many.
    size_t Remove(platform::DispatchId event, const pybind11::object& handler);
    bool IsEmpty() const { return handlers_.empty(); }

private:
    int32_t referenceCount_ = 1;
    std::map<platform::DispatchId, std::vector<pybind11::object>> handlers_;
};

// Keeps the site alive for as long as the control that uses it.
struct PythonGraphSite {
    PythonControlSite site;
};

class PythonGraph : private PythonGraphSite, public CGraph3DCtrl {
public:
    PythonGraph();
    ~PythonGraph() override;

    // `event` is an event name of _DVornGraph3DEvents (any case); ValueError otherwise.
    void Connect(const std::string& event, pybind11::object handler);
    void Disconnect(const std::string& event, const pybind11::object& handler);
    // Fires the event with the given values, as the control's interaction does.
    void Fire(const std::string& event, const pybind11::args& values);

    // The graph drawn headless at width x height pixels into the file in the format its
    // extension names (WriteControlImageFile); ValueError for another extension or sample count,
    // RuntimeError when the scene cannot be rendered or the file not written.
    void Render(const std::string& path, int width, int height, std::optional<int> antialias,
                bool print);
    // The graph drawn headless as an H x W x 4 array of RGBA bytes, top row first, with
    // `antialias` samples per pixel.
    pybind11::array_t<uint8_t> Image(int width, int height, int antialias);

    // The graph drawn headless as the bytes of a PNG file, for notebooks' inline display.
    pybind11::bytes Png(int width, int height);
    // Shows the graph as it is now in the viewer window and waits until the window is closed;
    // the window works on a copy. RuntimeError without a display or without the viewer.
    void Show();

    // The whole graph saved to a file (JSON for a name ending in ".json", else binary) and loaded
    // from one; RuntimeError when that fails, and a failed load leaves the graph as it was.
    void Save(const std::string& path);
    void Load(const std::string& path);

    // Mouse input at control pixels of the size last drawn. Buttons and keys take the values
    // that the mouse events report: buttons 1 left, 2 right, 16 middle; keys 1 Shift, 2 Ctrl,
    // 4 Alt, combined.
    void MouseDown(int x, int y, int button, int keys);
    void MouseMove(int x, int y, int buttons, int keys);
    void MouseUp(int x, int y, int button, int keys);
    // False when the graph left the wheel alone.
    bool MouseWheel(int rotation, int keys);
    // A key pressed and released (its platform key code: 37 to 40 the arrows, 65 'A' ...), and
    // a character typed; False when the graph left the key to its container.
    bool KeyDown(int code, int keys);
    bool KeyUp(int code, int keys);
    bool KeyPress(const std::string& character);

    // Serves the graph to web pages from a thread of its own (PythonServing) and returns the
    // page's address, with its token; while it serves already, the address it has.
    std::string Serve(int port, const std::string& bind);
    // Ends the serving; nothing when there is none.
    void StopServing();
    // While serving, an iframe that shows the live page (how Jupyter shows the graph then) with
    // the graph at the size the script last drew it (640 x 480 before it drew any); else None,
    // so that Jupyter shows the PNG.
    pybind11::object HtmlRepresentation() const;
    // Stops every graph that serves: at the interpreter's exit, before it goes away, as the
    // servers' threads use it.
    static void StopAllServing();

private:
    const platform::MemberInfo& FindEvent(const std::string& name) const;

    Ref<PythonEventSink> sink_;
    uint32_t cookie_ = 0;
    std::unique_ptr<PythonServing> serving_;
    // The size of the last picture the script drew (render, image, _repr_png_).
    platform::Size drawnSize_{640, 480};
};

} // namespace vorn::python
