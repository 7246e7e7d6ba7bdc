#pragma once

#include <ctime>
#include <string>

// The 15 characters that start the name of every job file: the time in UTC as
// yyMMddHHmmss and a three-digit sequence (taken modulo 1000). Names sort in
// the order the jobs were written; UTC keeps that order across changes of the
// clock to and from summer time. The readers of the spool folders strip
// exactly these 15 characters to get the job title back.
std::string jobPrefix(std::time_t time, unsigned sequence);
