#pragma once

#include <string>
#include <vector>

namespace vexo::sim {

// Charts for the report page as inline SVG: no script, no external file. Every data
// point is an element of class "mark" (a bar, a dot), with a <title> a browser shows on
// hover, so that a test can count what was drawn.

struct Series {
    std::string name;
    std::string colour;          // a CSS colour
    std::vector<double> values;  // one per category (bars, lines)
};

struct BarChart {
    std::string title;
    std::string x_label;
    std::string y_label;  // with the unit, e.g. "win rate (%)"
    std::vector<std::string> categories;
    std::vector<Series> series;           // grouped side by side
    std::string value_format = "{:.0f}";  // how a value reads in its hover text
    bool line = false;                    // a line through the points instead of bars
};

struct ScatterPoint {
    double x = 0;
    double y = 0;
    std::string label;
};

struct ScatterChart {
    std::string title;
    std::string x_label;
    std::string y_label;
    std::vector<ScatterPoint> points;
    std::string colour = "#0072B2";
};

std::string svg(const BarChart& chart);
std::string svg(const ScatterChart& chart);

// "1", "2", "5" times a power of ten: a tick step that gives about `ticks` ticks up to max.
double nice_step(double max, int ticks);

// Text made safe inside HTML and SVG.
std::string escape_html(const std::string& text);

// A palette that reads for colour-blind readers too (Okabe and Ito's).
inline const char* const kPalette[] = {"#0072B2", "#E69F00", "#009E73", "#CC79A7",
                                       "#56B4E9", "#D55E00", "#F0E442", "#000000"};

}  // namespace vexo::sim
