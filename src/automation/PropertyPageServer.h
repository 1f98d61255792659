#pragma once
// What makes the page objects of the property-page classes. The pages live in a library above
// the control (they need a widget toolkit); that library installs its server when it is loaded,
// and the module's class factories hand the page classes to it.
namespace vorn {

namespace platform {
class DispatchObject;
}
class COleObjectFactory;

class PropertyPageServer {
public:
    virtual ~PropertyPageServer() = default;
    // Whether the server has a page of factory's class.
    virtual bool Serves(const COleObjectFactory& factory) const = 0;
    // A new page object of factory's class with one reference for the caller.
    virtual platform::DispatchObject* CreatePage(const COleObjectFactory& factory) const = 0;
};

// Installs the server (null removes it); it must live as long as it is installed.
void SetPropertyPageServer(const PropertyPageServer* server);
const PropertyPageServer* GetPropertyPageServer();

} // namespace vorn
