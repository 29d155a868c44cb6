#pragma once

#include <string>

#include "errors/exception.hpp"

namespace ovicraft::genetics {

// The parser's own failures.
class GenomeParseException : public Exception {
public:
    using Exception::Exception;
};

// The first four bytes are neither a version-1 gene marker nor a "dna" header.
class InvalidGenomeFileHeaderException : public GenomeParseException {
public:
    using GenomeParseException::GenomeParseException;
};

// The strict walk found bytes where a marker should begin.
class InvalidGeneHeaderSequenceException : public GenomeParseException {
public:
    using GenomeParseException::GenomeParseException;
};

// A gene record that breaks its own invariants.
class GeneException : public Exception {
public:
    using Exception::Exception;
};

class GeneFormatException : public GeneException {
public:
    using GeneException::GeneException;
};

// A malformed argument, e.g. a "dna" header whose version character is not a digit.
class IllegalArgumentException : public Exception {
public:
    using Exception::Exception;
};

// A look-ahead read (a byte examined before it is consumed) found no byte.
class MissingValueException : public Exception {
public:
    using Exception::Exception;
};

}  // namespace ovicraft::genetics
