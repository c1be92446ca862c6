export function App() {
  return (
    <main className="flex h-full items-center justify-center">
      <h1 className="text-2xl font-semibold tracking-tight">Tamber</h1>
    </main>
  );
}
