#pragma once
// The public interface of libvorn3d, for applications that embed the graph control: the control
// and its object tree (CGraph3DCtrl, GetGraphFrame), the headless container
// (platform::HeadlessControlSite), the automation calls (Variant, SafeArray, MatrixVariant,
// InvokeByName, AutomationError) and the headless rendering entry points (RenderControlImage,
// WriteControlImageFile for PNG, PDF, SVG and EPS files, PrintControlToPdf, DrawControlPicture). Link with vorn3d::vorn3d (CMake) or vorn3d
// (pkg-config).
#include "automation/Graph3DCtrl.h"
#include "control/ControlRendering.h"
#include "platform/automation/ArrayVariant.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/DispatchCall.h"
#include "platform/automation/Variant.h"
#include "platform/control/ControlSite.h"
