/*
 * Draws bar, line and scatter charts as SVG text in a fixed coordinate space. Each svg function
 * finds the largest value, rounds it up to an axis top, has frame write the opening tag and the y
 * axis, then adds its marks and closes the tag. SVG's y grows downward, so a value is measured up
 * from the plot's bottom edge. The frame and the marks must use the same top, or the marks no
 * longer match the grid.
 */
#include "app/sim/svg_chart.h"

#include <fmt/args.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace vexo::sim {

namespace {

constexpr double kWidth = 1120, kHeight = 340;
// The margins leave a plot 1016 wide and 232 high. They hold the title and legend above, the ticks
// and axis titles to the left and below.
constexpr double kLeft = 80, kRight = 24, kTop = 44, kBottom = 64;

// For coordinates; the numbers a reader sees on the axes go through tick_text.
std::string number(double v) {
    return fmt::format("{:.1f}", v);
}

std::string tick_text(double v) {
    // Two decimals would show 0.002 as 0.00, so small values get four.
    if (v != 0 && std::fabs(v) < 0.01)
        return fmt::format("{:.4f}", v);
    // The tolerance lets a tick that is whole but for rounding error, after step times k, print
    // without decimals.
    if (std::fabs(v - std::round(v)) < 1e-9)
        return fmt::format("{:.0f}", v);
    return fmt::format("{:.2f}", v);
}

std::string format_value(const std::string& pattern, double v) {
    // The pattern is known only at run time, so it goes through vformat, which throws on a
    // malformed one.
    fmt::dynamic_format_arg_store<fmt::format_context> args;
    args.push_back(v);
    return fmt::vformat(pattern, args);
}

// The frame every chart shares: the title, the y axis with its grid and ticks, the axis
// titles. `y_max` is the axis' top; returns the SVG opening and the y mapping's scale.
std::string frame(const std::string& title, const std::string& x_label, const std::string& y_label,
                  double y_max) {
    // The svg element is left open here; the caller appends the closing tag after its marks.
    std::string out = fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 {} {}\" class=\"chart\" "
        "role=\"img\" aria-label=\"{}\">\n",
        kWidth, kHeight, escape_html(title));
    out += fmt::format("<text x=\"{}\" y=\"24\" class=\"chart-title\">{}</text>\n", kLeft,
                       escape_html(title));
    const double plot_h = kHeight - kTop - kBottom;
    // `y_max` is divided by below and must be above 0, which axis_top sees to.
    const double step = nice_step(y_max, 5);
    // The small addend keeps the top tick when the division comes out just under a whole number.
    const int ticks = int(std::floor(y_max / step + 1e-6));
    for (int k = 0; k <= ticks; ++k) {
        const double v = step * k;
        // With a top of 40, the value 20 lies at 44 + 232 - 116 = 160, halfway up the plot.
        const double y = kTop + plot_h - v / y_max * plot_h;
        out += fmt::format(
            "<line x1=\"{}\" x2=\"{}\" y1=\"{}\" y2=\"{}\" class=\"grid\"/>"
            "<text x=\"{}\" y=\"{}\" class=\"tick\" text-anchor=\"end\">{}</text>\n",
            kLeft, number(kWidth - kRight), number(y), number(y), kLeft - 8, number(y + 4),
            tick_text(v));
    }
    out += fmt::format("<line x1=\"{0}\" x2=\"{0}\" y1=\"{1}\" y2=\"{2}\" class=\"axis\"/>", kLeft,
                       kTop, number(kTop + plot_h));
    out += fmt::format("<line x1=\"{0}\" x2=\"{1}\" y1=\"{2}\" y2=\"{2}\" class=\"axis\"/>\n",
                       kLeft, number(kWidth - kRight), number(kTop + plot_h));
    out += fmt::format(
        "<text x=\"{}\" y=\"{}\" class=\"axis-title\" text-anchor=\"middle\">{}</text>\n",
        number(kLeft + (kWidth - kLeft - kRight) / 2), kHeight - 12, escape_html(x_label));
    out += fmt::format(
        "<text transform=\"translate(20 {}) rotate(-90)\" class=\"axis-title\" "
        "text-anchor=\"middle\">{}</text>\n",
        number(kTop + plot_h / 2), escape_html(y_label));
    return out;
}

// The top of the y axis: the first round step at or above every value, so a share that
// reaches 100 % ends the axis at 100, not at 150.
double axis_top(double max) {
    // Written as a negation so that NaN ends here too. The result is used as a divisor and may not
    // be 0.
    if (!(max > 0))
        return 1;
    // A largest value of 37 gives step 10 and top 40. The 1e-9 keeps an exact multiple, such as
    // 100 with step 20, from being rounded up by one more step.
    const double step = nice_step(max, 5);
    return std::ceil(max / step - 1e-9) * step;
}

std::string legend(const std::vector<Series>& series) {
    // A single series without a name needs no legend; a single named one still gets it.
    if (series.size() < 2 && (series.empty() || series.front().name.empty()))
        return {};
    std::string out;
    double x = kWidth - kRight;
    // Right-aligned, last first, so the row ends at the plot's right edge.
    for (auto it = series.rbegin(); it != series.rend(); ++it) {
        // Text cannot be measured here, so its width is estimated at 7.5 per byte, plus 36 for the
        // square and the gaps. A name of 4 bytes takes 66.
        const double w = 36 + 7.5 * double(it->name.size());
        x -= w;
        out += fmt::format(
            "<rect x=\"{}\" y=\"14\" width=\"14\" height=\"14\" fill=\"{}\"/>"
            "<text x=\"{}\" y=\"26\" class=\"legend\">{}</text>\n",
            number(x), it->colour, number(x + 19), escape_html(it->name));
    }
    return out;
}

}  // namespace

double nice_step(double max, int ticks) {
    if (!(max > 0))
        return 1;
    // For 37 and 5 ticks the rough step is 7.4 and the power 1; 1, 2 and 5 are too small, so the
    // step is 10. Rounding up means that there are at most about `ticks` steps.
    const double rough = max / ticks;
    const double power = std::pow(10, std::floor(std::log10(rough)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (rough <= m * power)
            return m * power;
    // Reached only if rounding in log10 or pow leaves the rough step above ten times the power.
    return 10 * power;
}

std::string escape_html(const std::string& text) {
    std::string out;
    // Each input character is handled once, so the & of an entity just added is not escaped again.
    // Single quotes stay as they are, so attributes holding this text must use double quotes.
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string svg(const BarChart& chart) {
    // Starts at 0, so a chart without values gets an axis from 0 to 1.
    double max = 0;
    for (const Series& s : chart.series)
        for (double v : s.values)
            max = std::max(max, v);
    const double top = axis_top(max);
    std::string out = frame(chart.title, chart.x_label, chart.y_label, top);
    out += legend(chart.series);
    const double plot_w = kWidth - kLeft - kRight;
    const double plot_h = kHeight - kTop - kBottom;
    const size_t n = chart.categories.size();
    // Returns before the width is divided by the number of categories; the title, axes and legend
    // stay.
    if (n == 0) {
        out += fmt::format("<text x=\"{}\" y=\"{}\" class=\"empty\">no data</text>\n",
                           number(kLeft + plot_w / 2), number(kTop + plot_h / 2));
        return out + "</svg>\n";
    }
    // Each category gets a band, and its bars fill four fifths of it. 10 categories and 2 series
    // give bands of 101.6, groups of 81.28 and bars of 40.64. The max keeps a chart without series
    // from dividing by 0.
    const double band = plot_w / double(n);
    const double group = band * 0.8;
    const double bar = group / double(std::max<size_t>(chart.series.size(), 1));
    const auto y_of = [&](double v) { return kTop + plot_h - v / top * plot_h; };
    // Category labels: every one when they fit, else every k-th.
    const size_t every = std::max<size_t>(1, size_t(std::ceil(double(n) * 48 / plot_w)));
    for (size_t i = 0; i < n; ++i)
        if (i % every == 0)
            out += fmt::format(
                "<text x=\"{}\" y=\"{}\" class=\"tick\" text-anchor=\"middle\">{}</text>\n",
                number(kLeft + band * (double(i) + 0.5)), number(kTop + plot_h + 18),
                escape_html(chart.categories[i]));
    for (size_t s = 0; s < chart.series.size(); ++s) {
        const Series& series = chart.series[s];
        std::string path;
        // A series shorter than the categories leaves the rest blank, and values beyond the last
        // category are not drawn.
        for (size_t i = 0; i < n && i < series.values.size(); ++i) {
            const double v = series.values[i];
            // Reads "name, category: value", or just "category: value" for an unnamed series. It
            // is escaped once, after joining.
            const std::string hover =
                escape_html(fmt::format("{}{}{}: {}", series.name, series.name.empty() ? "" : ", ",
                                        chart.categories[i], format_value(chart.value_format, v)));
            if (chart.line) {
                // The middle of the band, where the category's label stands too; all series of a
                // line chart share it.
                const double x = kLeft + band * (double(i) + 0.5);
                path +=
                    fmt::format("{}{},{}", path.empty() ? "M" : " L", number(x), number(y_of(v)));
                out += fmt::format(
                    "<circle cx=\"{}\" cy=\"{}\" r=\"4\" fill=\"{}\" class=\"mark\"><title>{}"
                    "</title></circle>\n",
                    number(x), number(y_of(v)), series.colour, hover);
            } else {
                // Half the gap, then one bar's width for each earlier series. In the example
                // above, the second bar of the first category starts at 80 + 10.16 + 40.64 =
                // 130.8.
                const double x = kLeft + band * double(i) + (band - group) / 2 + bar * double(s);
                // One unit less in width parts neighbouring bars, with 1 as the least so that many
                // bars stay visible. The height is held at 0 or more because SVG does not allow a
                // negative one.
                out += fmt::format(
                    "<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"{}\" "
                    "class=\"mark\"><title>{}</title></rect>\n",
                    number(x), number(y_of(v)), number(std::max(bar - 1, 1.0)),
                    number(std::max(kTop + plot_h - y_of(v), 0.0)), series.colour, hover);
            }
        }
        // The path is gathered over the whole loop and written after the circles, so the line is
        // painted over them.
        if (chart.line && !path.empty())
            out +=
                fmt::format("<path d=\"{}\" fill=\"none\" stroke=\"{}\" stroke-width=\"2.5\"/>\n",
                            path, series.colour);
    }
    return out + "</svg>\n";
}

std::string svg(const ScatterChart& chart) {
    double x_max = 0, y_max = 0;
    for (const ScatterPoint& p : chart.points) {
        x_max = std::max(x_max, p.x);
        y_max = std::max(y_max, p.y);
    }
    const double x_top = axis_top(x_max);
    const double y_top = axis_top(y_max);
    std::string out = frame(chart.title, chart.x_label, chart.y_label, y_top);
    const double plot_w = kWidth - kLeft - kRight;
    const double plot_h = kHeight - kTop - kBottom;
    // The frame draws only the y ticks, so the x ticks are made here, aiming at 8. The last may
    // fall short of the axis end: a top of 1.5 gives step 0.2 and a last tick at 1.4.
    const double step = nice_step(x_top, 8);
    const int x_ticks = int(std::floor(x_top / step + 1e-6));
    for (int k = 0; k <= x_ticks; ++k) {
        const double v = step * k;
        out += fmt::format(
            "<text x=\"{}\" y=\"{}\" class=\"tick\" text-anchor=\"middle\">{}</text>\n",
            number(kLeft + v / x_top * plot_w), number(kTop + plot_h + 18), tick_text(v));
    }
    // The circles are partly transparent, so places where many points overlap look darker.
    for (const ScatterPoint& p : chart.points)
        out += fmt::format(
            "<circle cx=\"{}\" cy=\"{}\" r=\"3\" fill=\"{}\" fill-opacity=\"0.55\" "
            "class=\"mark\"><title>{}</title></circle>\n",
            number(kLeft + p.x / x_top * plot_w), number(kTop + plot_h - p.y / y_top * plot_h),
            chart.colour, escape_html(p.label));
    if (chart.points.empty())
        out += fmt::format("<text x=\"{}\" y=\"{}\" class=\"empty\">no data</text>\n",
                           number(kLeft + plot_w / 2), number(kTop + plot_h / 2));
    return out + "</svg>\n";
}

}  // namespace vexo::sim
