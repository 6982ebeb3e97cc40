// The C that the analysers read, the one choice of -RESTRICTION that changes the analysis.
#pragma once

// ANSI C, or K&R C (-RESTRICTION=KR).
enum class CDialect { ansi, traditional };
