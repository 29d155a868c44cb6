#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bytes/bytes.hpp"

namespace ovicraft::sample_breed {

// The sample breed: genus 0 (Norn), breed letter "z", parts a to q, both genders, ages 0 to 6.
inline constexpr char SAMPLE_BREED = 'z';
inline constexpr char FIRST_PART = 'a';
inline constexpr char LAST_PART = 'q';
inline constexpr char LAST_ATT_PART = 'n';  // ears and hair (o to q) have no body data
inline constexpr std::int32_t AGE_COUNT = 7;
// Base frames: four views of four poses, one ATT line each.
inline constexpr std::int32_t FRAME_COUNT = 16;
inline constexpr const char* ATT_FOLDER = "Body Data";

// One file of the sample: its part, gender (1 male, 2 female) and age, whether it is the
// sprite or the ATT file, and its path relative to the project folder ("a04z.c16",
// "Body Data/a04z.att").
struct SamplePart {
    char part;
    std::int32_t gender;
    std::int32_t age;
    bool sprite;
    std::string relativePath;
};

// Every file of the sample, sprites first.
std::vector<SamplePart> sampleParts();

// The four-character name of a part file without its extension; gender 1 male, 2 female.
std::string partFileStem(char part, std::int32_t gender, std::int32_t age);

// The frames of a part's sprite, as many as the game draws: a head 192 (the base frames with
// eyes open and closed, in 6 expressions), a body 64 (in 4 stages of pregnancy), the rest 16.
std::int32_t partFrameCount(char part);

// The C16 sprite of one part, gender and age: partFrameCount frames of simple shapes, all of
// one size.
bytes::Bytes partSprite(char part, std::int32_t gender, std::int32_t age);

// The ATT text of one part a to n: one line per frame of x y pairs, CR LF line ends.
std::string partAtt(char part, std::int32_t gender, std::int32_t age);

// The bytes of one file of the sample.
bytes::Bytes sampleFileContent(const SamplePart& file);

}  // namespace ovicraft::sample_breed
