/*
 * Sets fixed-function OpenGL state in the current context for the stages of one scene pass.
 * BeginScenePass comes first because it clears the target and switches lighting off; BeginLighting
 * and SetUpLight then build the lighting on top, and BeginPlots and EndPlots bracket the plots.
 * The settings live in OpenGL, not here, and hold until another call changes them.
 */
#include "render/ScenePainter.h"

#include "drawing/DCDrawable.h"
#include "scene/VornLight.h"

#include <GL/gl.h>

#include <array>

namespace vorn {

namespace {

// Red sits in the lowest byte: 0x000080FF gives red 1.0, green 128/255 (about 0.5) and blue 0.
std::array<GLfloat, 4> ColorOf(uint32_t rgb) {
    return {(rgb & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, ((rgb >> 16) & 0xFF) / 255.0f,
            1.0f};
}

} // namespace

void BeginScenePass(bool dither, bool smoothing, uint32_t background) {
    if (dither)
        glEnable(GL_DITHER);
    else
        glDisable(GL_DITHER);
    glDisable(GL_LIGHTING);
    glClearColor((background & 0xFF) / 255.0f, ((background >> 8) & 0xFF) / 255.0f,
                 ((background >> 16) & 0xFF) / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glFrontFace(GL_CCW);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    for (const GLenum capability : {GL_BLEND, GL_LINE_SMOOTH, GL_POLYGON_SMOOTH})
        if (smoothing)
            glEnable(capability);
        else
            glDisable(capability);
    static const GLfloat kSpecular[] = {1.0f, 1.0f, 1.0f, 1.0f};
    static const GLfloat kShininess[] = {50.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, kSpecular);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SHININESS, kShininess);
    glEnable(GL_COLOR_MATERIAL);
    // Fragments at equal depth pass, so an outline drawn after a fill at the same depth still
    // shows.
    glDepthFunc(GL_LEQUAL);
}

void BeginLighting(uint32_t ambient) {
    glEnable(GL_LIGHTING);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 0);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ColorOf(ambient).data());
}

void SetUpLight(const CVornLight& light) {
    // The id is used directly as the OpenGL light name, so it must be a GL_LIGHTi value, not an
    // index from 0.
    const auto id = static_cast<GLenum>(light.GetLightId());
    if (!light.GetEnabled()) {
        glDisable(id);
        return;
    }
    glEnable(id);
    // One colour feeds both diffuse and specular; ambient is set only for the whole light model,
    // in BeginLighting.
    const std::array<GLfloat, 4> color =
        ColorOf(ResolveColor(light.GetControl(), light.GetColor(0)));
    glLightfv(id, GL_DIFFUSE, color.data());
    glLightfv(id, GL_SPECULAR, color.data());
    glLightfv(id, GL_POSITION, light.Position().data());
    const std::array<float, 3> factors = light.AttenuationFactors();
    glLightf(id, GL_CONSTANT_ATTENUATION, factors[0]);
    glLightf(id, GL_LINEAR_ATTENUATION, factors[1]);
    glLightf(id, GL_QUADRATIC_ATTENUATION, factors[2]);
}

void BeginPlots(bool blend) {
    if (blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
}

void EndPlots() {
    glDisable(GL_BLEND);
}

void EndScenePass() {
    glFlush();
}

} // namespace vorn
