/*
 * Keeps the fixed table of class factories for the control and its property pages, and answers
 * lookups, creation requests and the question whether the module can be unloaded. The control is
 * built by the function in its table row. Pages come from the server registered with
 * SetPropertyPageServer, so that call must precede the creation of a page. The registered server
 * and the lock count are shared by all factories.
 */
#include "automation/OleObjectFactory.h"

#include "automation/Graph3DCtrl.h"
#include "automation/PropertyPageServer.h"
#include "platform/automation/MemberTable.h"
#include "platform/automation/MessageTable.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace vorn {

namespace {

// The table stores a plain function pointer, so the constructor call needs this function around
// it.
platform::DispatchObject* CreateGraphControl() {
    return new CGraph3DCtrl();
}

constexpr auto kPage = FactoryKind::kPropertyPage;

// The axis sub-pages Caption, Label and Ticks share one identifier, and so do the graph's
// General and Grid Planes sub-pages.
constexpr std::string_view kAxesTextPagesId = "{F42F9CBE-ADB2-4FCB-B47B-C05E2113EA47}";
constexpr std::string_view kGraphGeneralPagesId = "{A3E5AFAD-7FC0-4B2B-A20A-F855F7B6AF19}";

// The identifiers of the top-level pages have names because each is used twice, in the factory
// table and in the page order; both uses must stay the same.
constexpr std::string_view kGraphPageId = "{CCF2EA50-5E05-4E07-84C1-80A9A7C55E65}";
constexpr std::string_view kPlotsPageId = "{DC04C467-6CA0-475A-9C2D-2E81CAD62799}";
constexpr std::string_view kAxesPageId = "{86655D33-694B-4754-8873-6F52A814167A}";
constexpr std::string_view kValuePageId = "{68F95A01-4132-4128-B9BB-6918D8795C45}";
constexpr std::string_view kFormatPageId = "{EEC1541A-66BE-4B05-9F58-8057DB45D820}";
constexpr std::string_view kAboutPageId = "{698CB088-9432-4BA5-93D2-175AACA14810}";

// The number in a row is the message that TypeName loads, so the two About pages, both with 8026,
// show the same type name. Page rows give no creation function, since CreateInstance turns to the
// page server for them. Where rows share an identifier their order matters, because
// FindClassFactory returns the first match.
constexpr std::array kFactories = {
    COleObjectFactory{"CGraph3DCtrl", kVornGraph3DClassId, "Vorn3DGraphLib.VornGraph3D.1", 1516,
                      FactoryKind::kControl, &CreateGraphControl},
    COleObjectFactory{"COlePropPageGraph3D", kGraphPageId, "Vorn3DGraphLib.VornPPGraph3D", 566,
                      kPage},
    COleObjectFactory{"COleSubPropPageGraph3D", "{C56BCB0F-C673-4270-978C-7D12BB4780D0}",
                      "Vorn3DGraphLib.VornPPSubGraph3D", 567, kPage},
    COleObjectFactory{"COleSubPropPageGraphLight", "{F7FD963C-A674-4DAC-AED9-7F6A40CCB8E9}",
                      "Vorn3DGraphLib.VornPPSubGraphLight", 568, kPage},
    COleObjectFactory{"COleSubPropPageGraphGeneral", kGraphGeneralPagesId,
                      "Vorn3DGraphLib.VornPPSubGraphGeneral", 569, kPage},
    COleObjectFactory{"COleSubPropPageGraphGridPlanes", kGraphGeneralPagesId,
                      "Vorn3DGraphLib.VornPPSubGraphGridPlanes", 576, kPage},
    COleObjectFactory{"COlePropPagePlots3D", kPlotsPageId, "Vorn3DGraphLib.VornPPPlots3D", 1519,
                      kPage},
    COleObjectFactory{"COleSubPropPagePlotStyle", "{32EE4FD2-A298-43E5-9C06-81C3DB60DB63}",
                      "Vorn3DGraphLib.VornPPSubPlotStyle", 570, kPage},
    COleObjectFactory{"COleSubPropPagePlotLine", "{A656AC1C-4EB8-43D2-B09D-163488EF094C}",
                      "Vorn3DGraphLib.VornPPSubPlotLine", 571, kPage},
    COleObjectFactory{"COleSubPropPagePlotFill", "{9F90A015-BB0F-4ED2-A2F6-E5F1B61D19AE}",
                      "Vorn3DGraphLib.VornPPSubPlotFill", 572, kPage},
    COleObjectFactory{"COleSubPropPagePlotContour", "{5640E280-72E0-4505-8432-85D64545E243}",
                      "Vorn3DGraphLib.VornPPSubPlotContour", 573, kPage},
    COleObjectFactory{"COleSubPropPagePlotProjection", "{3FC671BD-7571-439A-8F3A-A719ADB42D6A}",
                      "Vorn3DGraphLib.VornPPSubPlotProjection", 574, kPage},
    COleObjectFactory{"COleSubPropPagePlotPoint", "{A7C51819-4863-457C-9AA2-94751D7D0578}",
                      "Vorn3DGraphLib.VornPPSubPlotPoint", 575, kPage},
    COleObjectFactory{"COlePropPageAxes3D", kAxesPageId, "Vorn3DGraphLib.VornPPAxes3D", 1522,
                      kPage},
    COleObjectFactory{"COleSubPropPageAxesCaption", kAxesTextPagesId,
                      "Vorn3DGraphLib.VornPPSubAxesCaption", 1523, kPage},
    COleObjectFactory{"COleSubPropPageAxesLabel", kAxesTextPagesId,
                      "Vorn3DGraphLib.VornPPSubAxesLabel", 1532, kPage},
    COleObjectFactory{"COleSubPropPageAxesRange", "{63EC5ED4-212A-4F62-AFD0-FE12A9473A71}",
                      "Vorn3DGraphLib.VornPPSubAxesRange", 1524, kPage},
    COleObjectFactory{"COleSubPropPageAxesTicks", kAxesTextPagesId,
                      "Vorn3DGraphLib.VornPPSubAxesTicks", 1526, kPage},
    COleObjectFactory{"COleSubPropPageAxesGrid", "{F666D747-00A7-40C3-B310-D8FAF887DA02}",
                      "Vorn3DGraphLib.VornPPSubAxesGrid", 1527, kPage},
    COleObjectFactory{"COleSubPropPageAxesSpacing", "{78953F89-E97B-47E1-8614-0436AF4CDD18}",
                      "Vorn3DGraphLib.VornPPSubAxesSpacing", 1528, kPage},
    COleObjectFactory{"COlePPGraphValue", kValuePageId, "Vorn3DGraphLib.VornPPGraphValue", 167,
                      kPage},
    COleObjectFactory{"COlePPGraphFormat", kFormatPageId, "Vorn3DGraphLib.VornPP3DGraphFormat", 163,
                      kPage},
    COleObjectFactory{"CPropPageAbout", kAboutPageId, "Vorn3DGraphLib.VornPPAbout", 8026, kPage},
    COleObjectFactory{"CSimplePropPageAbout", "{E1704E97-8989-4FB9-B084-5546D9FDCB57}",
                      "Vorn3DGraphLib.VornSimplePPAbout", 8026, kPage},
};

// Lists only the six top-level pages, in the order callers receive them. The sub-pages have
// factories but do not appear here.
constexpr std::string_view kPropertyPageOrder[] = {kGraphPageId, kPlotsPageId,  kAxesPageId,
                                                   kValuePageId, kFormatPageId, kAboutPageId};

int32_t serverLocks = 0;
// Borrowed, not owned: nothing here deletes the server, so whoever registers it must keep it alive
// until it is replaced or cleared with null.
const PropertyPageServer* pageServer = nullptr;

} // namespace

std::string COleObjectFactory::TypeName() const {
    return std::string(platform::LoadMessage(typeNameMessage_));
}

bool COleObjectFactory::CanCreate() const {
    // The server is asked on each call, so the answer for a page can change when a server is
    // registered or withdrawn. A control depends only on its row having a creation function.
    if (kind_ == FactoryKind::kPropertyPage)
        return pageServer && pageServer->Serves(*this);
    return create_ != nullptr;
}

platform::DispatchObject* COleObjectFactory::CreateInstance() const {
    // This check also protects the call below, which uses the page server or the creation function
    // without testing for null. The exception names the class and says which of the two was
    // lacking.
    if (!CanCreate())
        throw std::logic_error(
            std::string(className_) + " (" + std::string(progId_) + ") cannot be created: " +
            (kind_ == FactoryKind::kPropertyPage ? "no page server has this page"
                                                 : "the class has no implementation"));
    return kind_ == FactoryKind::kPropertyPage ? pageServer->CreatePage(*this) : create_();
}

void COleObjectFactory::LockServer(bool lock) {
    // An unlock without a matching lock stays at 0. Lock, unlock, unlock gives 1, 0, 0, so the
    // next lock counts as 1 again instead of being cancelled by a negative count.
    serverLocks = lock ? serverLocks + 1 : std::max(serverLocks - 1, 0);
}

int32_t COleObjectFactory::ServerLockCount() {
    return serverLocks;
}

bool COleObjectFactory::CanUnloadNow() {
    // Both conditions are needed: a client can hold a lock without any object, or an object
    // without a lock, and a living object still needs the module's code.
    return serverLocks == 0 && platform::DispatchObject::LiveObjectCount() == 0;
}

void SetPropertyPageServer(const PropertyPageServer* server) {
    // Replaces any earlier server. Passing null withdraws the pages, after which CanCreate is
    // false for every page factory.
    pageServer = server;
}

const PropertyPageServer* GetPropertyPageServer() {
    return pageServer;
}

std::span<const COleObjectFactory> ClassFactories() {
    // The span refers to the constant table itself, so it stays valid for as long as the module is
    // loaded.
    return kFactories;
}

const COleObjectFactory* FindClassFactory(std::string_view classId) {
    // Identifiers are compared as text, braces included, so the caller must pass the braced form.
    // For the identifier shared by Caption, Label and Ticks this finds Caption, and for the one
    // shared by General and Grid Planes it finds General. The other rows are reached by walking
    // ClassFactories.
    const auto found = std::ranges::find_if(kFactories, [classId](const COleObjectFactory& f) {
        return platform::NamesEqual(f.ClassId(), classId);
    });
    // The pointer leads into the static table; callers must not delete it, and must expect null
    // for an unknown identifier.
    return found == kFactories.end() ? nullptr : &*found;
}

std::span<const std::string_view> ControlPropertyPageIds() {
    return kPropertyPageOrder;
}

} // namespace vorn
