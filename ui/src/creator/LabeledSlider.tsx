import { Slider } from '../kit';

export interface LabeledSliderProps {
  label: string;
  value: number;
  min: number;
  max: number;
  step: number;
  onChange: (value: number) => void;
}

export function LabeledSlider({ label, value, min, max, step, onChange }: LabeledSliderProps) {
  return (
    <div className="flex flex-col gap-1.5">
      <div className="flex justify-between text-[13px]">
        <span className="font-medium text-base-300">{label}</span>
        <span className="tabular-nums text-base-300">{step < 1 ? value.toFixed(2) : Math.round(value)}</span>
      </div>
      <Slider aria-label={label} value={value} min={min} max={max} step={step} onChange={onChange} />
    </div>
  );
}
