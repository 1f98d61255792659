/*
 * Lets a Python script drive a graph control that has no window: draw it to image files or pixel
 * arrays, send it mouse and key input, open a copy in a viewer program and serve it to web pages.
 * Script values are checked and converted here before they reach the control's own handlers.
 * Events travel the other way, from the control through the event sink to the Python callables,
 * and the sink is advised only while it holds handlers. Each successful drawing records its size,
 * which the notebook iframe uses later. Graphs that serve are kept in one module-wide set, so that
 * they can be stopped together.
 */
#include "PythonGraph.h"

#include "PythonVariant.h"
#include "automation/TypeLibrary.h"
#include "commands/RenderCommand.h"
#include "control/ControlRendering.h"
#include "control/ControlStateFile.h"
#include "platform/gl/GlContext.h"
#include "serve/PageHtml.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

extern char** environ;

namespace py = pybind11;

namespace vorn::python {

using platform::Variant;

namespace {

platform::Size CheckedSize(int width, int height) {
    // Width is checked before height, and the error names the first side out of range. Both bounds
    // are inclusive, so a 1 x 1 image passes.
    for (const int side : {width, height})
        if (side < 1 || side > kMaxRenderSide)
            throw py::value_error("an image side must be 1 to " + std::to_string(kMaxRenderSide) +
                                  " pixels, not " + std::to_string(side));
    return {width, height};
}

int CheckedAntialias(int antialias) {
    if (!IsAntialiasChoice(antialias))
        throw py::value_error("antialias takes 1, 2, 4 or 8 samples per pixel, not " +
                              std::to_string(antialias));
    return antialias;
}

platform::MouseButton ToButton(int button) {
    // Takes exactly one button, so a combination such as 3 is refused here, while ToKeyState()
    // accepts combined values.
    switch (button) {
    case 1:
        return platform::MouseButton::kLeft;
    case 2:
        return platform::MouseButton::kRight;
    case 16:
        return platform::MouseButton::kMiddle;
    default:
        throw py::value_error("a button is 1 (left), 2 (right) or 16 (middle)");
    }
}

// The buttons' values are the key-state flags already; the keys are moved onto theirs.
uint32_t ToKeyState(int buttons, int keys) {
    // Unknown bits raise an error and are not dropped. That covers negative numbers too, as their
    // high bits are set. Keys 3 passes and sets the Shift and Control flags; keys 8 is refused.
    if ((buttons & ~int{platform::kKeyStateButtons}) || (keys & ~7))
        throw py::value_error("buttons combine 1, 2 and 16; keys combine 1, 2 and 4");
    uint32_t state = static_cast<uint32_t>(buttons);
    if (keys & 1)
        state |= platform::kKeyStateShift;
    if (keys & 2)
        state |= platform::kKeyStateControl;
    if (keys & 4)
        state |= platform::kKeyStateAlt;
    return state;
}

// The command's message without its "error: " prefix and line end.
std::string Reason(const std::ostringstream& errors) {
    std::string text = errors.str();
    // A message without the prefix is kept as it is: "error: no context" plus a line end becomes
    // "no context", and empty text stays empty.
    if (text.starts_with("error: "))
        text.erase(0, 7);
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// Cairo keeps premultiplied 0xAARRGGBB words; scripts want straight RGBA bytes.
void CopyAsRgba(const platform::Bitmap& image, uint8_t* out) {
    // The output pointer runs on from row to row without padding, so the buffer must hold Width()
    // * Height() * 4 contiguous bytes.
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x, out += 4) {
            const uint32_t argb = image.Pixel(x, y);
            const uint32_t alpha = argb >> 24;
            for (int channel = 0; channel < 3; ++channel) {
                const uint32_t value = (argb >> (16 - 8 * channel)) & 0xFF;
                // Undoes the premultiplication, rounding to nearest by adding half the divisor:
                // value 64 at alpha 128 gives (16320 + 64) / 128 = 128. A fully transparent pixel
                // has no colour to recover and would divide by zero, so it becomes 0.
                out[channel] =
                    static_cast<uint8_t>(alpha == 0 ? 0 : (value * 255 + alpha / 2) / alpha);
            }
            out[3] = static_cast<uint8_t>(alpha);
        }
}

// A file in the temporary folder, created empty, with the given suffix; removed when the
// object goes.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& suffix) {
        path_ = (std::filesystem::temp_directory_path() / ("vorn3d-XXXXXX" + suffix)).string();
        // mkstemps writes the chosen name over the six X characters in path_ itself, and needs the
        // suffix length to find them. The file exists from here on, so no other process can be
        // given the same name.
        const int descriptor = mkstemps(path_.data(), static_cast<int>(suffix.size()));
        if (descriptor < 0)
            throw std::runtime_error("cannot create a temporary file in " +
                                     std::filesystem::temp_directory_path().string());
        // Only the name is needed: the users of this class open the file again by its path.
        close(descriptor);
    }
    ~TemporaryFile() { std::remove(path_.c_str()); }
    // A copy would remove the file a second time, or while the other object still uses it.
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

bool HasDisplay() {
    // A variable that is set but empty counts as no display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value && *value)
            return true;
    return false;
}

// $VORN3D_VIEW, else the viewer built beside this module, else vorn3d-view on the PATH.
std::string ViewerProgram() {
    if (const char* chosen = std::getenv("VORN3D_VIEW"); chosen && *chosen)
        return chosen;
#ifdef VORN_BUILT_VIEWER
    // The path is fixed when the module is built, so it is tested at run time, and a module moved
    // to another machine falls through to the PATH.
    if (std::filesystem::exists(VORN_BUILT_VIEWER))
        return VORN_BUILT_VIEWER;
#endif
    return "vorn3d-view";
}

// Runs the program on the file and waits for it, without holding the interpreter.
void RunViewer(const std::string& program, const std::string& file) {
    // The argument list borrows the strings' buffers, so both strings must outlive the spawn; the
    // null pointer ends the list.
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(file.c_str()),
                               nullptr};
    pid_t child = 0;
    int status = 0;
    int spawned = 0;
    {
        // Other Python threads run while the window is open. Nothing in this block may touch a
        // Python object, and the errors are raised only after the block, when the interpreter lock
        // is held again.
        py::gil_scoped_release released;
        // A name without a slash is looked up on the PATH, and the child inherits this process's
        // environment. The error number is the return value, not errno, which is why strerror() is
        // given spawned below.
        spawned = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
        if (spawned == 0)
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
    }
    if (spawned != 0)
        throw std::runtime_error("cannot start the viewer " + program + ": " +
                                 std::strerror(spawned) +
                                 " (set VORN3D_VIEW to the vorn3d-view program)");
    // A viewer ended by a signal has no exit code and is reported as status -1.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the viewer " + program + " failed (status " +
                                 std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
                                 ")");
}

// The script's thread draws a graph in turn with its server's thread (serve(), also later than
// this): the contexts it made current are left for the next to bind.
void LeaveContextsToOtherThreads() {
    platform::ReleaseThreadGlContext();
}

// The graphs that serve now (module-wide, used with the GIL held): the interpreter's exit stops
// them.
std::set<PythonGraph*>& ServingGraphs() {
    // The pointers own nothing. Serve() adds a graph, and StopServing() and the destructor take it
    // out, so the set holds no graph that is gone.
    static std::set<PythonGraph*> graphs;
    return graphs;
}

} // namespace

void PythonEventSink::Release() {
    // The count starts at 1 for the creator, so the object deletes itself when the creator and all
    // later holders have released it.
    if (--referenceCount_ == 0)
        delete this;
}

Variant PythonEventSink::Invoke(platform::DispatchId id, uint16_t kind,
                                std::vector<Variant>& arguments) {
    const auto found = handlers_.find(id);
    if (found == handlers_.end())
        return {};
    // The values are converted once and the same tuple goes to every handler. What a handler
    // returns is dropped, and the event's result is always empty.
    py::tuple values(arguments.size());
    for (size_t i = 0; i < arguments.size(); ++i)
        values[i] = FromVariant(arguments[i]);
    // A copy: a handler may connect or disconnect handlers.
    const std::vector<py::object> handlers = found->second;
    for (const py::object& handler : handlers) {
        try {
            handler(*values);
        } catch (py::error_already_set& error) {
            error.discard_as_unraisable(handler);
        }
    }
    return {};
}

void PythonEventSink::Add(platform::DispatchId event, py::object handler) {
    handlers_[event].push_back(std::move(handler));
}

size_t PythonEventSink::Remove(platform::DispatchId event, const py::object& handler) {
    const auto found = handlers_.find(event);
    if (found == handlers_.end())
        return 0;
    std::vector<py::object>& list = found->second;
    const size_t before = list.size();
    // Handlers are compared with Python's ==, not by identity, because each access to a bound
    // method makes a new object: disconnecting graph.on_click must find the one connected earlier.
    // A handler connected twice is removed twice.
    std::erase_if(
        list, [&handler](const py::object& h) { return handler.is_none() || h.equal(handler); });
    const size_t removed = before - list.size();
    // An event without handlers must not leave an empty list behind, or IsEmpty() would stay false
    // and Disconnect() would never unadvise the sink.
    if (list.empty())
        handlers_.erase(found);
    return removed;
}

// The site's base class is listed before the control in the class, so the site is built before its
// address is taken here and is destroyed after the control.
PythonGraph::PythonGraph() : CGraph3DCtrl(&site), sink_(MakeRef<PythonEventSink>()) {}

PythonGraph::~PythonGraph() {
    // Also from the server's own thread, where the graph goes when a page's handler let it go.
    ServingGraphs().erase(this);
    // The serving ends first, while the control and its sink are still whole, because the server's
    // thread uses the graph.
    serving_.reset();
    if (cookie_)
        Unadvise(cookie_);
}

const platform::MemberInfo& PythonGraph::FindEvent(const std::string& name) const {
    if (const platform::MemberInfo* event =
            platform::FindMemberByName(typelib::kDVornGraph3DEvents, name))
        return *event;
    // The lookup failed, so the message lists every event name the type library has, separated by
    // commas.
    std::string names;
    for (const platform::MemberInfo& event : typelib::kDVornGraph3DEvents.members)
        names += (names.empty() ? "" : ", ") + std::string(event.name);
    throw py::value_error("unknown event \"" + name + "\"; the graph's events are " + names);
}

void PythonGraph::Connect(const std::string& event, py::object handler) {
    if (!PyCallable_Check(handler.ptr()))
        throw py::type_error("an event handler must be callable");
    // An unknown event name throws before the sink is changed, so a failed call leaves no handler
    // behind.
    sink_->Add(FindEvent(event).id, std::move(handler));
    // Cookie 0 means the sink is not advised. Only the first handler advises it; a second advise
    // would deliver each event twice.
    if (!cookie_)
        cookie_ = Advise(*sink_);
}

void PythonGraph::Disconnect(const std::string& event, const py::object& handler) {
    sink_->Remove(FindEvent(event).id, handler);
    // Removing the last handler of the last event unadvises the sink, and the zeroed cookie lets a
    // later Connect() advise it again. A handler that was not connected is ignored silently.
    if (sink_->IsEmpty() && cookie_) {
        Unadvise(cookie_);
        cookie_ = 0;
    }
}

void PythonGraph::Fire(const std::string& event, const py::args& values) {
    const platform::MemberInfo& member = FindEvent(event);
    // The count must match exactly, as handlers are called with these values by position.
    if (values.size() != member.parameters.size())
        throw py::type_error(std::string(member.name) + " takes " +
                             std::to_string(member.parameters.size()) + " values");
    std::vector<Variant> converted;
    for (const py::handle value : values)
        converted.push_back(ToVariant(value));
    FireGraphEvent(member.id, converted);
}

void PythonGraph::Save(const std::string& path) {
    SaveControlStateFile(*this, path);
}

void PythonGraph::Load(const std::string& path) {
    LoadControlStateFile(*this, path);
}

void PythonGraph::Render(const std::string& path, int width, int height,
                         std::optional<int> antialias, bool print) {
    // All arguments are checked before anything is drawn, so a ValueError leaves no file and keeps
    // the recorded size.
    const std::optional<platform::ImageFileFormat> format = platform::ImageFileFormatOf(path);
    if (!format)
        throw py::value_error(platform::UnsupportedImageFileMessage(path));
    if (print && format != platform::ImageFileFormat::Pdf)
        throw py::value_error("print=True writes PDF only: \"" + path + "\" does not end in .pdf");
    // Vector graphics have no pixels to sample, and a printed page is drawn at the printer's.
    if (antialias && (print || format != platform::ImageFileFormat::Png))
        throw py::value_error("antialias sets the samples per pixel of a PNG image only, not of " +
                              (print ? std::string("a printed page") : "\"" + path + "\""));
    // A missing antialias becomes the default only here, after the test above, which has to tell a
    // value the script gave from one it left out: antialias=4 with a .pdf path is an error, no
    // antialias is not.
    const ImageFileOptions options{CheckedSize(width, height),
                                   CheckedAntialias(antialias.value_or(kDefaultAntialias)), print};
    std::string error;
    const bool written = WriteControlImageFile(*this, path, options, error);
    // Done before the result is tested, so that a failed drawing gives up its contexts as well.
    LeaveContextsToOtherThreads();
    if (!written)
        throw std::runtime_error(error);
    drawnSize_ = options.size;
}

py::array_t<uint8_t> PythonGraph::Image(int width, int height, int antialias) {
    const platform::Size size = CheckedSize(width, height);
    std::ostringstream errors;
    const std::optional<platform::Bitmap> image =
        RenderGraphImage(*this, size, errors, CheckedAntialias(antialias));
    LeaveContextsToOtherThreads();
    if (!image)
        throw std::runtime_error(Reason(errors));
    drawnSize_ = size;
    // Rows come first, then columns: a 640 x 480 picture makes an array of shape (480, 640, 4),
    // the contiguous layout that CopyAsRgba() fills.
    py::array_t<uint8_t> pixels({image->Height(), image->Width(), 4});
    CopyAsRgba(*image, pixels.mutable_data());
    return pixels;
}

py::bytes PythonGraph::Png(int width, int height) {
    // The picture goes through a file because Render() writes only to a path. The file is removed
    // on return, after its bytes are copied. Render() also records the size for the iframe.
    const TemporaryFile file(".png");
    Render(file.Path(), width, height, kDefaultAntialias, false);
    std::ifstream in(file.Path(), std::ios::binary);
    // The parentheses around the first iterator keep the line from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return py::bytes(bytes);
}

void PythonGraph::Show() {
    if (!HasDisplay())
        throw std::runtime_error("Graph.show() needs a display, and neither DISPLAY nor "
                                 "WAYLAND_DISPLAY is set; render() writes an image file and "
                                 "image() gives the pixels without one");
    const TemporaryFile file(".vorn");
    {
        // A serving graph is copied between two of the server's passes; the window then works
        // on the copy while the server goes on.
        const ControlCall call;
        Save(file.Path());
    }
    // Outside the block above, so the server is not held up while the window is open. The
    // temporary file lives until the viewer has ended.
    RunViewer(ViewerProgram(), file.Path());
}

void PythonGraph::MouseDown(int x, int y, int button, int keys) {
    // The button goes in its own argument, and the key state carries the keys only. MouseMove()
    // has no such argument and passes the held buttons in the state.
    OnMouseDown(ToButton(button), ToKeyState(0, keys), {x, y});
}

void PythonGraph::MouseMove(int x, int y, int buttons, int keys) {
    OnMouseMove(ToKeyState(buttons, keys), {x, y});
}

void PythonGraph::MouseUp(int x, int y, int button, int keys) {
    OnMouseUp(ToButton(button), ToKeyState(0, keys), {x, y});
}

bool PythonGraph::MouseWheel(int rotation, int keys) {
    // The wheel takes no position from the script; the control is given the point (0, 0).
    return OnMouseWheel(rotation, ToKeyState(0, keys), {0, 0});
}

bool PythonGraph::KeyDown(int code, int keys) {
    return OnKeyDown(static_cast<uint32_t>(code), ToKeyState(0, keys));
}

bool PythonGraph::KeyUp(int code, int keys) {
    return OnKeyUp(static_cast<uint32_t>(code), ToKeyState(0, keys));
}

bool PythonGraph::KeyPress(const std::string& character) {
    const py::str text = py::str(character);
    // The length counts Unicode characters, not UTF-8 bytes: a precomposed é is two bytes but
    // passes, while e followed by a combining accent is two characters and is refused.
    if (py::len(text) != 1)
        throw py::value_error("key_press takes one character");
    const auto point = static_cast<uint32_t>(PyUnicode_ReadChar(text.ptr(), 0));
    return OnCharacter(point, 0);
}

std::string PythonGraph::Serve(int port, const std::string& bind) {
    // A second call changes nothing: its port and bind address are ignored, even without a check.
    if (serving_)
        return serving_->Url();
    if (port < 0 || port > 65535)
        throw py::value_error("port takes a number from 0 (any free port) to 65535, not " +
                              std::to_string(port));
    // The Python object that holds this graph, which pybind11 finds by its address.
    PyObject* self = py::cast(this, py::return_value_policy::reference).ptr();
    // The range check above makes the narrowing to 16 bits exact. If the constructor throws,
    // serving_ stays empty and the graph is not put in the set.
    serving_ = std::make_unique<PythonServing>(*this, self, bind, static_cast<uint16_t>(port));
    ServingGraphs().insert(this);
    return serving_->Url();
}

void PythonGraph::StopServing() {
    if (serving_ && serving_->OnServerThread())
        throw std::runtime_error("stop_serving() cannot end the serving from a handler of an "
                                 "event that a page fired: the handler runs on the server's "
                                 "thread; call it from the script's own thread");
    // Harmless when the graph does not serve: the erase finds nothing and the reset has no effect.
    ServingGraphs().erase(this);
    serving_.reset();
}

py::object PythonGraph::HtmlRepresentation() const {
    if (!serving_)
        return py::none();
    // The address holds only digits, letters and URL punctuation without quotes or '&'.
    return py::str("<iframe src=\"" + serving_->Url() + "\" width=\"" +
                   std::to_string(drawnSize_.cx) + "\" height=\"" +
                   std::to_string(drawnSize_.cy + kPageStatusLineHeight) +
                   "\" style=\"border: 0\" title=\"vorn3d graph\"></iframe>");
}

void PythonGraph::StopAllServing() {
    // Works on a copy, since StopServing() erases each graph from the set and would invalidate the
    // iterator of a loop over the set itself.
    const std::set<PythonGraph*> graphs = ServingGraphs();
    for (PythonGraph* graph : graphs)
        graph->StopServing();
    PythonServing::JoinEndedThreads();
}

} // namespace vorn::python
