#include "sample_breed/sample_breed.hpp"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "sample_breed/sample_drawing.hpp"
#include "sprites/c16_compiler.hpp"

namespace ovicraft::sample_breed {
namespace {

using image::Rgba;
using image::RgbaImage;

enum class Shape { Ellipse, Box };

// How a part looks at the oldest age; younger ages are smaller.
struct PartLook {
    std::int32_t width;
    std::int32_t height;
    Shape shape;
    Rgba colour;
};

// Parts a to q: head, body, left thigh, shin and foot, right thigh, shin and foot, left upper
// and lower arm, right upper and lower arm, tail root, tail tip, left ear, right ear, hair.
constexpr std::array<PartLook, 17> PART_LOOKS{{
    {72, 68, Shape::Ellipse, {240, 200, 150, 255}},
    {80, 64, Shape::Ellipse, {90, 150, 220, 255}},
    {26, 44, Shape::Ellipse, {220, 120, 60, 255}},
    {22, 44, Shape::Box, {200, 90, 40, 255}},
    {40, 20, Shape::Ellipse, {120, 80, 50, 255}},
    {26, 44, Shape::Ellipse, {60, 170, 110, 255}},
    {22, 44, Shape::Box, {40, 140, 90, 255}},
    {40, 20, Shape::Ellipse, {150, 110, 200, 255}},
    {22, 40, Shape::Box, {230, 200, 60, 255}},
    {20, 40, Shape::Box, {200, 160, 40, 255}},
    {22, 40, Shape::Box, {70, 200, 200, 255}},
    {20, 40, Shape::Box, {40, 150, 170, 255}},
    {20, 36, Shape::Box, {180, 60, 140, 255}},
    {18, 32, Shape::Ellipse, {140, 40, 110, 255}},
    {28, 40, Shape::Ellipse, {250, 150, 120, 255}},
    {28, 40, Shape::Ellipse, {230, 110, 90, 255}},
    {60, 30, Shape::Ellipse, {110, 70, 40, 255}},
}};

constexpr Rgba FEMALE_TINT{255, 140, 200, 255};
constexpr Rgba EYE_WHITE{250, 250, 250, 255};
constexpr Rgba PUPIL{20, 20, 40, 255};
constexpr Rgba MOUTH{170, 40, 50, 255};

// Frames come in four views of four poses each: facing right, facing left, front, back.
enum class View { Right, Left, Front, Back };

View viewOf(std::int32_t frame) { return static_cast<View>(frame / 4); }

const PartLook& lookOf(char part) { return PART_LOOKS.at(static_cast<std::size_t>(part - FIRST_PART)); }

std::int32_t scaled(std::int32_t size, std::int32_t age) { return std::max(4, size * (7 + age) / 13); }

Rgba partColour(char part, std::int32_t gender) {
    const Rgba colour = lookOf(part).colour;
    return gender == 2 ? mix(colour, FEMALE_TINT, 0.3) : colour;
}

void drawEye(RgbaImage& image, double x, double y, double size, double lookX) {
    fillEllipse(image, x, y, size, size * 1.2, EYE_WHITE);
    fillEllipse(image, x + lookX * size * 0.4, y, size * 0.5, size * 0.6, PUPIL);
}

// The pose within a view shows as the expression: 0 straight mouth, 1 smile, 2 open, 3 frown.
void drawMouth(RgbaImage& image, double centreX, double y, double halfWidth, std::int32_t pose) {
    const double thickness = std::max(1.0, halfWidth / 5);
    switch (pose) {
        case 0: fillEllipse(image, centreX, y, halfWidth, thickness, MOUTH); break;
        case 1:
            for (double t = -1.0; t <= 1.0; t += 0.05) {
                fillEllipse(image, centreX + t * halfWidth, y + (1 - t * t) * halfWidth * 0.5 - halfWidth * 0.25,
                            thickness, thickness, MOUTH);
            }
            break;
        case 2: fillEllipse(image, centreX, y, halfWidth * 0.6, halfWidth * 0.5, MOUTH); break;
        default:
            for (double t = -1.0; t <= 1.0; t += 0.05) {
                fillEllipse(image, centreX + t * halfWidth, y - (1 - t * t) * halfWidth * 0.5 + halfWidth * 0.25,
                            thickness, thickness, MOUTH);
            }
            break;
    }
}

// A closed eye is a lid line where the eye would be.
void drawClosedEye(RgbaImage& image, double x, double y, double size) {
    fillEllipse(image, x, y, size, std::max(1.0, size * 0.3), PUPIL);
}

// An expression past the first shows as that many brow marks above an eye.
void drawExpression(RgbaImage& image, double x, double y, double eye, std::int32_t expression) {
    for (std::int32_t mark = 0; mark < expression; ++mark) {
        fillEllipse(image, x + (mark - (expression - 1) / 2.0) * eye * 0.5, y - eye * 1.8, std::max(1.0, eye * 0.2),
                    std::max(1.0, eye * 0.2), PUPIL);
    }
}

// Head frames past the base ones: +16 eyes closed, +32 for each expression.
void drawHeadFeatures(RgbaImage& image, std::int32_t frame, Rgba colour) {
    const double w = image.width;
    const double h = image.height;
    const double eye = w / 10;
    const std::int32_t pose = frame % 4;
    const bool eyesClosed = (frame / FRAME_COUNT) % 2 == 1;
    const std::int32_t expression = frame / (2 * FRAME_COUNT);
    const auto drawAnEye = [&](double x, double lookX) {
        if (eyesClosed) {
            drawClosedEye(image, x, h * 0.4, eye);
        } else {
            drawEye(image, x, h * 0.4, eye, lookX);
        }
        drawExpression(image, x, h * 0.4, eye, expression);
    };
    switch (viewOf(frame % FRAME_COUNT)) {
        case View::Front:
            drawAnEye(w * 0.33, 0);
            drawAnEye(w * 0.67, 0);
            drawMouth(image, w / 2, h * 0.7, w * 0.18, pose);
            break;
        case View::Right:
        case View::Left: {
            const double side = viewOf(frame % FRAME_COUNT) == View::Right ? 1.0 : -1.0;
            drawAnEye(w / 2 + side * w * 0.25, side);
            drawMouth(image, w / 2 + side * w * 0.28, h * 0.7, w * 0.1, pose);
            break;
        }
        case View::Back:
            fillEllipse(image, w / 2, h * (0.3 + 0.05 * pose), w * 0.35, h * 0.25, shade(colour, 0.6));
            break;
    }
}

// Body frames past the base ones: +16 for each stage of pregnancy, a belly that grows.
void drawBelly(RgbaImage& image, std::int32_t stage, Rgba colour) {
    if (stage == 0) return;
    const double radius = std::min(image.width, image.height) * (0.1 + 0.08 * stage);
    fillEllipse(image, image.width / 2.0, image.height * 0.6, radius, radius * 0.8, mix(colour, EYE_WHITE, 0.35));
}

// A darker dot that circles the part from frame to frame, so that every frame differs.
void drawPoseMark(RgbaImage& image, std::int32_t frame, Rgba colour) {
    const double angle = 2 * std::numbers::pi * frame / FRAME_COUNT;
    const double radius = std::min(image.width, image.height) * 0.25;
    fillEllipse(image, image.width / 2.0 + std::cos(angle) * radius, image.height / 2.0 + std::sin(angle) * radius,
                std::max(1.5, image.width / 8.0), std::max(1.5, image.height / 8.0), shade(colour, 0.55));
}

RgbaImage partFrame(char part, std::int32_t gender, std::int32_t age, std::int32_t frame) {
    const PartLook& look = lookOf(part);
    RgbaImage image(scaled(look.width, age), scaled(look.height, age));
    const Rgba colour = partColour(part, gender);
    if (look.shape == Shape::Ellipse) {
        fillEllipse(image, image.width / 2.0, image.height / 2.0, image.width / 2.0 - 1, image.height / 2.0 - 1, colour);
    } else {
        fillRect(image, 1, 1, image.width - 2, image.height - 2, colour);
    }
    if (part == 'a') {
        drawHeadFeatures(image, frame, colour);
    } else {
        if (part == 'b') drawBelly(image, frame / FRAME_COUNT, colour);
        drawPoseMark(image, frame % FRAME_COUNT, colour);
    }
    return image;
}

// The attachment points of a part in one frame: head 5 (neck, mouth, two ears, hair), body 6
// (neck, two thighs, two arms, tail), every limb and tail piece 2 (the joint it hangs from and
// the one it carries), as the game's body data lays them out.
std::vector<std::pair<std::int32_t, std::int32_t>> attPoints(char part, std::int32_t width, std::int32_t height,
                                                               std::int32_t frame) {
    const std::int32_t w = width;
    const std::int32_t h = height;
    std::vector<std::pair<std::int32_t, std::int32_t>> points;
    if (part == 'a') {
        points = {{w / 2, h - 3}, {w / 2, h * 2 / 3}, {2, h / 3}, {w - 3, h / 3}, {w / 2, 2}};
    } else if (part == 'b') {
        points = {{w / 2, 2}, {w / 3, h - 3}, {w * 2 / 3, h - 3}, {3, h / 4}, {w - 4, h / 4}, {w - 3, h / 2}};
    } else if (part == 'e' || part == 'h') {
        points = {{w / 2, 2}, {w - 3, h / 2}};
    } else {
        points = {{w / 2, 2}, {w / 2, h - 3}};
    }
    if (viewOf(frame) == View::Left) {
        for (auto& point : points) point.first = w - 1 - point.first;
    }
    return points;
}

}  // namespace

std::string partFileStem(char part, std::int32_t gender, std::int32_t age) {
    // The genus-and-gender digit: 0 to 3 the male genera, 4 to 7 the female ones.
    const std::int32_t genus = 0;
    const std::int32_t digit = (gender - 1) * 4 + genus;
    return {part, static_cast<char>('0' + digit), static_cast<char>('0' + age), SAMPLE_BREED};
}

std::vector<SamplePart> sampleParts() {
    std::vector<SamplePart> parts;
    for (const bool sprite : {true, false}) {
        for (char part = FIRST_PART; part <= (sprite ? LAST_PART : LAST_ATT_PART); ++part) {
            for (std::int32_t gender = 1; gender <= 2; ++gender) {
                for (std::int32_t age = 0; age < AGE_COUNT; ++age) {
                    const std::string stem = partFileStem(part, gender, age);
                    parts.push_back({part, gender, age, sprite,
                                     sprite ? stem + ".c16" : std::string(ATT_FOLDER) + "/" + stem + ".att"});
                }
            }
        }
    }
    return parts;
}

std::int32_t partFrameCount(char part) {
    if (part == 'a') return 192;
    if (part == 'b') return 64;
    return FRAME_COUNT;
}

bytes::Bytes partSprite(char part, std::int32_t gender, std::int32_t age) {
    const auto count = partFrameCount(part);
    std::vector<RgbaImage> frames;
    frames.reserve(static_cast<std::size_t>(count));
    for (std::int32_t frame = 0; frame < count; ++frame) frames.push_back(partFrame(part, gender, age, frame));
    return sprites::C16Compiler().compileSpriteFromLoadedImages(frames, sprites::SpriteBlack::Transparent);
}

std::string partAtt(char part, std::int32_t /*gender*/, std::int32_t age) {
    const PartLook& look = lookOf(part);
    std::string text;
    for (std::int32_t frame = 0; frame < FRAME_COUNT; ++frame) {
        for (const auto& [x, y] : attPoints(part, scaled(look.width, age), scaled(look.height, age), frame)) {
            text += std::to_string(x) + " " + std::to_string(y) + " ";
        }
        text.pop_back();
        text += "\r\n";
    }
    return text;
}

bytes::Bytes sampleFileContent(const SamplePart& file) {
    if (file.sprite) return partSprite(file.part, file.gender, file.age);
    const std::string att = partAtt(file.part, file.gender, file.age);
    return bytes::Bytes(att.begin(), att.end());
}

}  // namespace ovicraft::sample_breed
