import { Component, type ReactNode } from 'react';

// The plain screen shown for an unknown path or a page that failed to draw:
// the same screen a data router draws by default, kept now that the page uses
// the declarative router.

/** "Unexpected Application Error!" over the cause and, for a thrown error, its stack. */
export function RouteErrorScreen({ message, stack }: { message: string; stack?: string | null }) {
  return (
    <>
      <h2>Unexpected Application Error!</h2>
      <h3 style={{ fontStyle: 'italic' }}>{message}</h3>
      {stack ? <pre style={{ padding: '0.5rem', backgroundColor: 'rgba(200,200,200, 0.5)' }}>{stack}</pre> : null}
    </>
  );
}

/** The catch-all route's element. */
export function RouteNotFound() {
  return <RouteErrorScreen message="404 Not Found" />;
}

interface BoundaryProps {
  /** The router location's key: every navigation, even to the same path, draws the routes again. */
  locationKey: string;
  children: ReactNode;
}

interface BoundaryState {
  locationKey: string;
  error: unknown;
}

/** Catches an error thrown while drawing a route and shows it instead of a blank window. */
export class RouteErrorBoundary extends Component<BoundaryProps, BoundaryState> {
  state: BoundaryState = { locationKey: this.props.locationKey, error: undefined };

  static getDerivedStateFromError(error: unknown): Partial<BoundaryState> {
    return { error };
  }

  static getDerivedStateFromProps(props: BoundaryProps, state: BoundaryState): Partial<BoundaryState> | null {
    return props.locationKey !== state.locationKey ? { locationKey: props.locationKey, error: undefined } : null;
  }

  render() {
    const { error } = this.state;
    if (error === undefined) return this.props.children;
    const message = error instanceof Error ? error.message : JSON.stringify(error);
    return <RouteErrorScreen message={message} stack={error instanceof Error ? error.stack : null} />;
  }
}
