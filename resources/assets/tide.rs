//! A rough tide clock: the height of the water from the time since high water.

use std::f64::consts::PI;

/// Half a lunar day, in hours.
const PERIOD_HOURS: f64 = 12.42;

/// The water height in metres, `hours` after high water.
fn height(hours: f64, range_m: f64, mean_m: f64) -> f64 {
    mean_m + range_m / 2.0 * (2.0 * PI * hours / PERIOD_HOURS).cos()
}

fn main() {
    for hour in 0..=12 {
        let h = height(hour as f64, 3.8, 2.1);
        println!("{hour:>2} h  {h:5.2} m  {}", "#".repeat((h * 5.0) as usize));
    }
}
