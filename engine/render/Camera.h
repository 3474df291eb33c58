#pragma once
#include "engine/io/EnumList.h"
#include "engine/io/Fields.h"
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/io/AssetRef.h"
#include "engine/io/JsonMath.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/render/Texture.h"

namespace engine {

ENGINE_ENUM_AT_NAMESPACE(CameraClearFlags, int, Numbers, Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4);

// A view of the scene. It looks along its transform's forward (+Z), with up
// its transform's up. Screen points are in pixels of its target texture (or
// of the Screen without one), origin bottom-left, z the distance in world
// units in front of the camera; viewport points are the same in 0..1.
//
// Render() draws the picture once into the target texture (see Picture.h);
// headless, a camera without a target texture draws nothing.
class Camera : public Component {
public:
    // The first enabled camera, of an active object tagged "MainCamera", in
    // the order the cameras were enabled; none when there is none. The answer
    // is kept for its frame until a camera is enabled or disabled or it stops
    // being a main camera, so a tag given to another camera counts from the next frame.
    static Camera* main();
    // Every enabled camera of an active object, in the order they were enabled.
    static std::vector<Camera*> allCameras();

    bool orthographic() const { return orthographic_; }
    void SetOrthographic(bool value) { orthographic_ = value; }
    float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float value) { orthographicSize_ = value; }
    // Vertical, in degrees.
    float fieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float value) { fieldOfView_ = value; }
    float nearClipPlane() const { return nearClipPlane_; }
    void SetNearClipPlane(float value) { nearClipPlane_ = value; }
    float farClipPlane() const { return farClipPlane_; }
    void SetFarClipPlane(float value) { farClipPlane_ = value; }
    CameraClearFlags clearFlags() const { return clearFlags_; }
    void SetClearFlags(CameraClearFlags value) { clearFlags_ = value; }
    Color backgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(const Color& value) { backgroundColor_ = value; }
    int cullingMask() const { return cullingMask_; }
    void SetCullingMask(int value) { cullingMask_ = value; }
    // Cameras with a lower depth draw first.
    float depth() const { return depth_; }
    void SetDepth(float value) { depth_ = value; }
    RenderTexture* targetTexture() const { return targetTexture_.get(); }
    const std::shared_ptr<RenderTexture>& targetTextureShared() const { return targetTexture_.shared(); }
    void SetTargetTexture(std::shared_ptr<RenderTexture> value) { targetTexture_ = AssetRef<RenderTexture>(std::move(value)); }

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // Camera space is right-handed with the camera looking down -Z, as the engine's.
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;
    Matrix4x4 projectionMatrix() const { return ProjectionFor(aspect()); }
    Matrix4x4 ProjectionFor(float aspect) const;

    Vector3 WorldToScreenPoint(const Vector3& position) const;
    Vector3 ScreenToWorldPoint(const Vector3& position) const;
    Vector3 WorldToViewportPoint(const Vector3& position) const { return WorldToViewportPoint(position, aspect()); }
    Vector3 ViewportToWorldPoint(const Vector3& position) const { return ViewportToWorldPoint(position, aspect()); }
    Vector3 ViewportToScreenPoint(const Vector3& position) const;
    Vector3 ScreenToViewportPoint(const Vector3& position) const;
    // For a picture of another aspect than the camera's own target.
    Vector3 WorldToViewportPoint(const Vector3& position, float aspect) const;
    Vector3 ViewportToWorldPoint(const Vector3& position, float aspect) const;

    // Draws the picture once into the target texture (created at its size).
    void Render();

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("orthographic", orthographic_);
        v("orthographicSize", orthographicSize_);
        v("fieldOfView", fieldOfView_);
        v("nearClipPlane", nearClipPlane_);
        v("farClipPlane", farClipPlane_);
        v("clearFlags", clearFlags_);
        v("backgroundColor", backgroundColor_);
        v("cullingMask", cullingMask_);
        v("depth", depth_);
        v("targetTexture", targetTexture_);
    }

private:
    // What a mapped point takes from the camera alone, kept while the camera's
    // placement, lens and picture size stay (a frame maps a point for every
    // head bar).
    struct ViewTerms {
        uint64_t placement = 0;  // the transform's placementVersion
        Vector3 position;
        Vector3 right, up, forward;
        float orthographicSize = 0.0f;
        float fieldOfView = 0.0f;
        float tanHalf = 0.0f;
        float aspect = 1.0f;
        int width = 0;
        int height = 0;
        bool orthographic = false;
        bool valid = false;
    };
    const ViewTerms& CurrentViewTerms() const;
    static Vector3 ViewportOf(const ViewTerms& terms, const Vector3& position, float aspect);

    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
    float fieldOfView_ = 60.0f;
    float nearClipPlane_ = 0.3f;
    float farClipPlane_ = 1000.0f;
    CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
    Color backgroundColor_ = Color(0.192f, 0.302f, 0.475f, 0.0f);
    int cullingMask_ = -1;
    float depth_ = 0.0f;
    AssetRef<RenderTexture> targetTexture_;
    mutable ViewTerms viewTerms_;
};

} // namespace engine
