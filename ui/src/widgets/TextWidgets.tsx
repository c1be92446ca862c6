// The widgets that show text: clock, date, weather, notes, calendar and the
// shortcut panel.

import { Grid3x3, StickyNote } from 'lucide-react';
import { useEffect, useState } from 'react';
import { withAlpha } from '../preview/sceneGeometry';
import { calendarCells, calendarInitials, clockText } from './widgetDrawing';
import type { WidgetBodyProps } from './widgetProps';
import { clampSetting, widgetBoolSetting, widgetListSetting, widgetNumberSetting, widgetStringSetting } from './widgetSettings';

export function ClockWidget({ config, scale: s }: WidgetBodyProps) {
  const format = widgetStringSetting(config.settings, 'format', 'HH:mm');
  const showSeconds = widgetBoolSetting(config.settings, 'showSeconds', false);
  const showDate = widgetBoolSetting(config.settings, 'showDate', true);
  const timezoneLabel = widgetStringSetting(config.settings, 'timezoneLabel', '');
  const [now, setNow] = useState(() => new Date());
  useEffect(() => {
    const timer = setInterval(() => setNow(new Date()), showSeconds ? 1000 : 15000);
    return () => clearInterval(timer);
  }, [showSeconds]);
  const { time, suffix } = clockText(now, format, showSeconds);
  return (
    <div className="flex h-full flex-col justify-center" style={{ padding: 16 * s }}>
      {timezoneLabel && <span style={{ fontSize: 10 * s, letterSpacing: 1.5 * s, opacity: 0.6 }}>{timezoneLabel}</span>}
      <span style={{ fontSize: 42 * s, fontWeight: 600, lineHeight: 1, fontVariantNumeric: 'tabular-nums' }}>
        {time}
        {suffix && <span style={{ fontSize: 18 * s, opacity: 0.7 }}>{suffix}</span>}
      </span>
      {showDate && (
        <span style={{ fontSize: 13 * s, opacity: 0.7, marginTop: 4 * s }}>
          {now.toLocaleDateString(undefined, { weekday: 'long', day: 'numeric', month: 'long' })}
        </span>
      )}
    </div>
  );
}

export function DateWidget({ config, scale: s }: WidgetBodyProps) {
  const now = new Date();
  return (
    <div className="flex h-full flex-col justify-center" style={{ padding: 16 * s }}>
      {widgetBoolSetting(config.settings, 'showWeekday', true) && (
        <span style={{ fontSize: 13 * s, letterSpacing: 1 * s, opacity: 0.7, textTransform: 'uppercase' }}>
          {now.toLocaleDateString(undefined, { weekday: 'long' })}
        </span>
      )}
      <span style={{ fontSize: 52 * s, fontWeight: 700, lineHeight: 1 }}>{now.getDate()}</span>
      <span style={{ fontSize: 15 * s, opacity: 0.75 }}>
        {now.toLocaleDateString(undefined, { month: 'long', year: 'numeric' })}
      </span>
    </div>
  );
}

export const weatherGlyphs: Record<string, string> = { clear: '☀', cloudy: '☁', rain: '🌧', snow: '❄', storm: '⛈' };

export function WeatherWidget({ config, scale: s }: WidgetBodyProps) {
  const condition = widgetStringSetting(config.settings, 'condition', 'clear');
  const unit = widgetStringSetting(config.settings, 'unit', 'C');
  return (
    <div className="flex h-full items-center" style={{ padding: 16 * s, gap: 12 * s }}>
      <span style={{ fontSize: 40 * s, lineHeight: 1 }}>
        {Object.hasOwn(weatherGlyphs, condition) ? weatherGlyphs[condition] : weatherGlyphs.clear}
      </span>
      <div className="flex flex-col">
        <span style={{ fontSize: 30 * s, fontWeight: 700, lineHeight: 1 }}>21°{unit}</span>
        <span style={{ fontSize: 12 * s, opacity: 0.7 }}>{condition.charAt(0).toUpperCase() + condition.slice(1)}</span>
        <span style={{ fontSize: 11 * s, opacity: 0.55 }}>
          {widgetStringSetting(config.settings, 'locationLabel', 'Your City')}
        </span>
      </div>
    </div>
  );
}

export function NotesWidget({ config, scale: s, interactive }: WidgetBodyProps) {
  const title = widgetStringSetting(config.settings, 'title', 'Notes');
  const placeholder = widgetStringSetting(config.settings, 'placeholder', 'Type a note…');
  const maxLength = widgetNumberSetting(config.settings, 'maxLength', 500);
  const [text, setText] = useState('');
  return (
    <div className="flex h-full flex-col" style={{ padding: 12 * s }}>
      <div className="flex items-center" style={{ marginBottom: 8 * s, gap: 6 }}>
        <StickyNote style={{ width: 13 * s, height: 13 * s, color: config.appearance.accent }} />
        <span style={{ fontSize: 12 * s, fontWeight: 600, letterSpacing: 0.3 }}>{title}</span>
      </div>
      {interactive ? (
        <textarea
          value={text}
          placeholder={placeholder}
          onChange={(event) => setText(event.target.value.slice(0, Math.max(0, maxLength)))}
          className="flex-1 resize-none border-none bg-transparent outline-none placeholder:opacity-40"
          style={{ fontSize: 12.5 * s, color: 'inherit', fontFamily: 'inherit' }}
        />
      ) : (
        <p style={{ fontSize: 12.5 * s, opacity: 0.5 }}>{placeholder}</p>
      )}
    </div>
  );
}

export function CalendarWidget({ config, scale: s }: WidgetBodyProps) {
  const mondayStart = widgetStringSetting(config.settings, 'weekStart', 'sunday') === 'monday';
  const today = new Date();
  const cells = calendarCells(today, mondayStart);
  return (
    <div className="h-full" style={{ padding: 12 * s }}>
      <p style={{ fontSize: 12 * s, fontWeight: 600, marginBottom: 6 * s }}>
        {today.toLocaleDateString(undefined, { month: 'long', year: 'numeric' })}
      </p>
      <div className="grid grid-cols-7" style={{ gap: 1 * s }}>
        {calendarInitials(mondayStart).map((initial, index) => (
          <span key={`i${index}`} className="text-center" style={{ fontSize: 8.5 * s, opacity: 0.5 }}>
            {initial}
          </span>
        ))}
        {cells.map((day, index) => (
          <span
            key={index}
            className="flex aspect-square items-center justify-center rounded-full"
            style={{
              fontSize: 9.5 * s,
              visibility: day === null ? 'hidden' : undefined,
              ...(day === today.getDate()
                ? { background: config.appearance.accent, color: '#fff' }
                : { opacity: 0.9 }),
            }}
          >
            {day}
          </span>
        ))}
      </div>
    </div>
  );
}

export function ShortcutPanelWidget({ config, scale: s }: WidgetBodyProps) {
  const columns = clampSetting(widgetNumberSetting(config.settings, 'columns', 3), 1, 4);
  const items = widgetListSetting(config.settings, 'items').slice(0, 12);
  const accent = config.appearance.accent;
  return (
    <div
      className="grid"
      style={{ padding: 12 * s, gap: 8 * s, gridTemplateColumns: `repeat(${columns}, minmax(0, 1fr))` }}
      data-testid="shortcut-panel"
    >
      {items.map((item, index) => (
        <div
          key={index}
          className="flex min-w-0 flex-col items-center transition-transform hover:scale-105"
          style={{ background: withAlpha(accent, '18'), borderRadius: 8 * s, padding: 6 * s, gap: 4 * s }}
        >
          <span
            className="flex items-center justify-center"
            style={{ width: 22 * s, height: 22 * s, background: withAlpha(accent, '30'), borderRadius: 6 * s }}
          >
            <Grid3x3 style={{ width: 12 * s, height: 12 * s, color: accent }} />
          </span>
          <span className="w-full truncate text-center" style={{ fontSize: 9.5 * s, opacity: 0.85 }}>
            {item}
          </span>
        </div>
      ))}
    </div>
  );
}
